<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>InputList</name>
    <message>
        <source>拖放文件或文件夹到这里，或点击“添加”</source>
        <translation>Drop files or folders here, or click Add</translation>
    </message>
    <message>
        <source>松开鼠标，添加到列表</source>
        <translation>Release to add to the list</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>C&amp;lear the list</translation>
    </message>
    <message>
        <source>添加文件夹…</source>
        <translation>Add &amp;folder…</translation>
    </message>
    <message>
        <source>添加文件…</source>
        <translation>&amp;Add files…</translation>
    </message>
    <message>
        <source>复制数组名</source>
        <translation>&amp;Copy array name</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>找不到该文件</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>%1
数组：%2
大小：%3</source>
        <translation>%1
Array: %2
Size: %3</translation>
    </message>
    <message numerus="yes">
        <source>要从列表中移除全部 %Ln 个文件吗？</source>
        <translation>
            <numerusform>Remove the %Ln file from the list?</numerusform>
            <numerusform>Remove all %Ln files from the list?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Marovex</name>
    <message>
        <source>0x.. 字面量：任何 C/C++ 编译器都能编译，但大文件编译很慢（每个字节一个记号）。</source>
        <translation>0x.. literals: any C or C++ compiler; slow to compile for large files (a token per byte).</translation>
    </message>
    <message>
        <source>字符串字面量：GCC、Clang 和 MSVC 2022 及以上；编译快 10 倍以上。</source>
        <translation>String literals: GCC, Clang and MSVC 2022 or later; 10 and more times faster to compile.</translation>
    </message>
    <message>
        <source>添加万物</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>保存Char</source>
        <translation>Save C source</translation>
    </message>
    <message>
        <source>请先添加一些文件。</source>
        <translation>Add some files first.</translation>
    </message>
    <message>
        <source>请先设置输出文件路径。</source>
        <translation>Set the output file first.</translation>
    </message>
    <message>
        <source>请填写输出文件的完整路径，或点击“浏览...”选择输出文件。</source>
        <translation>Enter the output file&apos;s full path, or choose it with Browse...</translation>
    </message>
    <message>
        <source>正在转换…</source>
        <translation>Converting…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在替换文件…</source>
        <translation>Replacing the files…</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling…</translation>
    </message>
    <message>
        <source>剩余约 %1，%2/s</source>
        <translation>About %1 left, %2/s</translation>
    </message>
    <message>
        <source>%1 分 %2 秒</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 小时 %2 分</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message numerus="yes">
        <source>%n 秒</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>C/C++ 源文件</source>
        <translation>C/C++ sources</translation>
    </message>
    <message>
        <source>正在等待另一个写入该文件夹的转换…</source>
        <translation>Waiting for another run writing to this folder…</translation>
    </message>
    <message>
        <source>转换失败。</source>
        <translation>Conversion failed.</translation>
    </message>
    <message>
        <source>源文件：%1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>头文件：%1</source>
        <translation>Header: %1</translation>
    </message>
    <message>
        <source>格式：%1</source>
        <translation>Format: %1</translation>
    </message>
    <message>
        <source>另一个转换当时正在写入该文件夹；本次转换等它写完后才写入。</source>
        <translation>Another run was writing to this folder; this run waited for it to finish before writing.</translation>
    </message>
    <message>
        <source>转换成功。</source>
        <translation>Conversion succeeded.</translation>
    </message>
    <message>
        <source>打开所在文件夹</source>
        <translation>Open the folder</translation>
    </message>
    <message>
        <source>添加文件（%1）</source>
        <translation>Add files (%1)</translation>
    </message>
    <message>
        <source>开始转换（%1）</source>
        <translation>Start (%1)</translation>
    </message>
    <message>
        <source>输出的 C/C++ 源文件的完整路径（%1）</source>
        <translation>Full path of the C/C++ source to write (%1)</translation>
    </message>
    <message>
        <source>添加文件夹</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>编译时由汇编器读入文件：仅 GCC 和 Clang（不支持 MSVC）；几乎不花编译时间。源文件按绝对路径引用输入文件，只能在这些文件所在的机器上编译。</source>
        <translation>The assembler reads the files when the source is compiled: GCC and Clang only (not MSVC); next to no compile time. The source names the files by their absolute paths, so it builds only where they are.</translation>
    </message>
    <message>
        <source>%1 / %2 个文件，%3 / %4</source>
        <translation>%1 / %2 files, %3 / %4</translation>
    </message>
    <message>
        <source>请重命名其中一个文件，或从列表中移除其中一项。</source>
        <translation>Rename one of the two files, or remove one of them from the list.</translation>
    </message>
    <message numerus="yes">
        <source>已嵌入 %Ln 个文件，共 %1。</source>
        <translation>
            <numerusform>Embedded %Ln file, %1.</numerusform>
            <numerusform>Embedded %Ln files, %1 in all.</numerusform>
        </translation>
    </message>
    <message>
        <source>复制 #include</source>
        <translation>Copy #include</translation>
    </message>
    <message>
        <source>复制命令</source>
        <translation>Copy command</translation>
    </message>
    <message>
        <source>✓ 已复制 #include</source>
        <translation>✓ Copied #include</translation>
    </message>
    <message>
        <source>✓ 已复制命令</source>
        <translation>✓ Copied the command</translation>
    </message>
    <message>
        <source>无法打开文件夹。</source>
        <translation>Cannot open the folder.</translation>
    </message>
</context>
<context>
    <name>MarovexClass</name>
    <message>
        <source>Marovex</source>
        <translation>Marovex</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;本工具由 Marovex 作者们制作，欢迎访问项目主页：&lt;a href=&quot;https://github.com/marovex/marovex&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;marovex 主页&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Made by the Marovex authors. Visit the project&apos;s home page: &lt;a href=&quot;https://github.com/marovex/marovex&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;marovex home&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>万物</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>文件路径</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>Char</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>输出文件：</source>
        <translation>&amp;Output file:</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>格式：</source>
        <translation>&amp;Format:</translation>
    </message>
    <message>
        <source>开始转换</source>
        <translation>&amp;Start</translation>
    </message>
</context>
</TS>
