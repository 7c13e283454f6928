"""marovex_embed(): files and folders compiled into a cc_library.

    load("@marovex//bazel:marovex_embed.bzl", "marovex_embed")

    marovex_embed(
        name = "assets",
        srcs = ["greeting.txt"] + glob(["site/**"]),
        folders = ["site"],
        table = "site",
        exclude = ["*.map"],
    )
    cc_binary(name = "app", srcs = ["main.c"], deps = [":assets"])

gives the cc_library "assets" with assets.c and assets.h ('#include
"assets.h"'): one const unsigned char array per file (its bytes and a
zero byte) and its _length macro. The options are marovex_embed()'s in
CMake, in lower case: table, http, compress, include, exclude, hidden,
format, align, section, max_size, max_file_size, map, map_format and
target; format is array (the default) or string, as the compile step of an
incbin source would not see the files, and coff is for CMake. A folder named in folders stands for its files among srcs, named
by their path under it; every other file in srcs is named by itself.
marovexc runs in the exec configuration: a cross build runs one built for
the machine that builds.
"""

def _flag(args, name, value):
    if value:
        args.append("--" + name)
        args.append(str(value))

def _marovex_embed_files_impl(ctx):
    source = ctx.actions.declare_file(ctx.attr.out)
    header = ctx.actions.declare_file(ctx.attr.out[:ctx.attr.out.rfind(".")] + ".h")
    outputs = [source, header]
    args = ["-o", source.path]
    _flag(args, "table", ctx.attr.table)
    if ctx.attr.http:
        args.append("--http")
    _flag(args, "compress", ctx.attr.compress)
    for glob in ctx.attr.include:
        _flag(args, "include", glob)
    for glob in ctx.attr.exclude:
        _flag(args, "exclude", glob)
    if ctx.attr.hidden:
        args.append("--hidden")
    _flag(args, "format", ctx.attr.format)
    _flag(args, "align", ctx.attr.align)
    _flag(args, "section", ctx.attr.section)
    _flag(args, "max-size", ctx.attr.max_size)
    _flag(args, "max-file-size", ctx.attr.max_file_size)
    _flag(args, "target", ctx.attr.target)
    if ctx.attr.map:
        map_file = ctx.actions.declare_file(ctx.attr.map)
        outputs.append(map_file)
        _flag(args, "map", map_file.path)
        _flag(args, "map-format", ctx.attr.map_format)

    # A folder is given as it lies among the inputs: in the sandbox it holds
    # exactly the files of srcs under it.
    package = ctx.label.package
    folders = [(package + "/" + f if package else f).rstrip("/") for f in ctx.attr.folders]
    roots = {}  # folder: the root (source or generated) its files lie in
    for file in ctx.files.srcs:
        folder = [f for f in folders if file.short_path.startswith(f + "/")]
        if folder:
            roots[folder[0]] = file.root.path
        else:
            args.append(file.path)
    for folder in folders:
        if folder not in roots:
            fail("marovex_embed: no file of srcs lies under the folder '%s'" % folder)
        args.append(roots[folder] + "/" + folder if roots[folder] else folder)

    ctx.actions.run(
        executable = ctx.executable._marovexc,
        arguments = args,
        inputs = ctx.files.srcs,
        outputs = outputs,
        mnemonic = "MarovexEmbed",
        progress_message = "Embedding files for %s" % ctx.label,
    )
    return [
        DefaultInfo(files = depset(outputs)),
        OutputGroupInfo(source = depset([source]), header = depset([header]), map = depset(outputs[2:])),
    ]

_marovex_embed_files = rule(
    implementation = _marovex_embed_files_impl,
    attrs = {
        "srcs": attr.label_list(allow_files = True, mandatory = True),
        "folders": attr.string_list(),
        "out": attr.string(mandatory = True),
        "table": attr.string(),
        "http": attr.bool(),
        "compress": attr.string(values = ["", "gzip"]),
        "include": attr.string_list(),
        "exclude": attr.string_list(),
        "hidden": attr.bool(),
        "format": attr.string(values = ["", "array", "string"]),
        "align": attr.int(),
        "section": attr.string(),
        "max_size": attr.int(),
        "max_file_size": attr.int(),
        "map": attr.string(),
        "map_format": attr.string(values = ["", "text", "json"]),
        "target": attr.string(values = ["", "any", "avr", "esp8266", "esp32", "cortex-m"]),
        "_marovexc": attr.label(
            default = Label("//:marovexc"),
            executable = True,
            cfg = "exec",
        ),
    },
)

def marovex_embed(name, srcs, out = None, language = "c", visibility = None, **options):
    """The cc_library `name` of srcs, generated as `out` (name.c by default,
    or name.cpp with language = "c++") and the header beside it."""
    generated = name + "_files"
    out = out or name + (".cpp" if language == "c++" else ".c")
    _marovex_embed_files(name = generated, srcs = srcs, out = out, **options)
    for part in ["source", "header"]:
        native.filegroup(name = name + "_" + part, srcs = [":" + generated], output_group = part)
    native.cc_library(
        name = name,
        srcs = [":" + name + "_source"],
        hdrs = [":" + name + "_header"],
        # '#include "name.h"', wherever the package is.
        strip_include_prefix = "/" + native.package_name(),
        visibility = visibility,
    )
