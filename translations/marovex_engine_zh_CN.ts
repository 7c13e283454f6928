<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>marovex::EngineText</name>
    <message>
        <source>Cannot read %1: it is a folder</source>
        <translation>无法读取 %1：它是一个文件夹</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Cannot write the dependency file %1: it is the output or its header</source>
        <translation>无法写入依赖文件 %1：它是输出文件或其头文件</translation>
    </message>
    <message>
        <source>Cannot convert %1: its name holds a control character, which cannot stand in the header&apos;s comment</source>
        <translation>无法转换 %1：文件名含有控制字符，无法写入头文件的注释</translation>
    </message>
    <message>
        <source>Cannot convert %1: it is one of the files being written</source>
        <translation>无法转换 %1：它是正在写入的文件之一</translation>
    </message>
    <message>
        <source>Cannot write the dependency file %1: it is an input</source>
        <translation>无法写入依赖文件 %1：它是输入文件</translation>
    </message>
    <message>
        <source>Cannot convert %1 and %2: both would be named %3</source>
        <translation>无法转换 %1 和 %2：两者都会被命名为 %3</translation>
    </message>
    <message>
        <source>Cannot convert %1 and %2: the array %3 would have the name of the length macro of %4</source>
        <translation>无法转换 %1 和 %2：数组 %3 会与 %4 的长度宏同名</translation>
    </message>
    <message>
        <source>it ends in &apos;\&apos;</source>
        <translation>它以“\”结尾</translation>
    </message>
    <message>
        <source>it holds &apos;\%1&apos;</source>
        <translation>它含有“\%1”</translation>
    </message>
    <message>
        <source>it ends in &apos;:&apos;</source>
        <translation>它以“:”结尾</translation>
    </message>
    <message>
        <source>it starts with &apos;~&apos;</source>
        <translation>它以“~”开头</translation>
    </message>
    <message>
        <source>&apos;%&apos; would make it a pattern</source>
        <translation>“%”会使它成为模式</translation>
    </message>
    <message>
        <source>it holds the control character U+%1</source>
        <translation>它含有控制字符 U+%1</translation>
    </message>
    <message>
        <source>it holds &apos;%1&apos;</source>
        <translation>它含有“%1”</translation>
    </message>
    <message>
        <source>Cannot list %1 in the dependency file: %2, which Make and Ninja cannot both read back</source>
        <translation>无法在依赖文件中列出 %1：%2，Make 和 Ninja 无法都正确读回</translation>
    </message>
    <message>
        <source>Cannot lock %1: another run writing to this folder still holds it</source>
        <translation>无法锁定 %1：另一个写入此文件夹的转换仍在占用它</translation>
    </message>
    <message>
        <source>Cannot lock %1: %2</source>
        <translation>无法锁定 %1：%2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是一个文件夹</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>Windows drops the dots and spaces at the end of a name, so other programs would open another file</source>
        <translation>Windows 会去掉名称末尾的点和空格，其他程序打开的将是另一个文件</translation>
    </message>
    <message>
        <source>Cannot keep the previous %1 while it is replaced: %2</source>
        <translation>替换时无法保留原来的 %1：%2</translation>
    </message>
    <message>
        <source>Cannot write %1 into the folder %2, whose files are embedded: write it elsewhere, or in a folder whose name starts with &quot;.&quot;</source>
        <translation>无法将 %1 写入文件夹 %2，因为其中的文件正被嵌入：请写到别处，或写到名称以“.”开头的文件夹中</translation>
    </message>
    <message>
        <source>Cannot write %1 into the folder %2, whose files are embedded: write it elsewhere, or leave its folder out (--exclude)</source>
        <translation>无法将 %1 写入文件夹 %2，因为其中的文件正被嵌入：请写到别处，或将其所在文件夹排除在外（--exclude）</translation>
    </message>
    <message>
        <source>Cannot convert %1: the table %2 takes the name %3</source>
        <translation>无法转换 %1：查找表 %2 已占用名称 %3</translation>
    </message>
    <message>
        <source>Cannot read the folder %1: %2</source>
        <translation>无法读取文件夹 %1：%2</translation>
    </message>
    <message>
        <source>Cannot put %1 into a COFF object: it is 4 GiB or larger, and COFF sizes are 32-bit</source>
        <translation>无法将 %1 放入 COFF 目标文件：它有 4 GiB 或更大，而 COFF 的大小是 32 位的</translation>
    </message>
    <message>
        <source>Cannot put %1 into the COFF object: with the files before it, the object would reach 4 GiB, and COFF offsets are 32-bit</source>
        <translation>无法将 %1 放入 COFF 目标文件：加上之前的文件，目标文件将达到 4 GiB，而 COFF 的偏移是 32 位的</translation>
    </message>
    <message>
        <source>Cannot read %1: its size changed while it was being converted</source>
        <translation>无法读取 %1：转换期间它的大小发生了变化</translation>
    </message>
    <message>
        <source>Cannot embed the folder %1: it changed during the run; run again</source>
        <translation>无法嵌入文件夹 %1：它在转换过程中发生了变化，请重新运行</translation>
    </message>
    <message>
        <source>Cannot read %1: it is not a regular file</source>
        <translation>无法读取 %1：它不是普通文件</translation>
    </message>
    <message>
        <source>Cannot write %1: the folder %2 does not exist</source>
        <translation>无法写入 %1：文件夹 %2 不存在</translation>
    </message>
    <message>
        <source>an input file name is empty</source>
        <translation>输入文件名为空</translation>
    </message>
    <message>
        <source>the output file name is empty</source>
        <translation>输出文件名为空</translation>
    </message>
    <message>
        <source>the output &quot;%1&quot; would be its own header; name a C or C++ source (.c, .cpp)</source>
        <translation>输出文件“%1”会同时是它自己的头文件；请指定 C 或 C++ 源文件（.c、.cpp）</translation>
    </message>
    <message>
        <source>the dependency file name is empty</source>
        <translation>依赖文件名为空</translation>
    </message>
    <message>
        <source>the table name &quot;%1&quot; is not a C identifier, or is a keyword or a name that compilers or the C library reserve</source>
        <translation>查找表名称“%1”不是 C 标识符，或是关键字，或是编译器或 C 库保留的名称</translation>
    </message>
    <message>
        <source>the table name &quot;%1&quot; must not end in &quot;_file&quot; or hold &quot;_file_&quot;: its names could be those of another table&apos;s arrays</source>
        <translation>查找表名称“%1”不能以“_file”结尾，也不能含有“_file_”：它的名称可能与另一个查找表的数组同名</translation>
    </message>
    <message>
        <source>a COFF object holds no table; choose a source format for --table</source>
        <translation>COFF 目标文件不能含有查找表；请为 --table 选择一种源代码格式</translation>
    </message>
    <message>
        <source>the alignment &quot;%1&quot; is not a power of two from 1 to 4096</source>
        <translation>对齐值“%1”不是 1 到 4096 之间的 2 的幂</translation>
    </message>
    <message>
        <source>the section name %1 is not one that every assembler reads alike: use ASCII letters, digits, &apos;_&apos;, &apos;.&apos; and &apos;$&apos; (or segment,section for Mach-O)</source>
        <translation>节名 %1 不能被所有汇编器一致识别：请只用 ASCII 字母、数字、“_”、“.”和“$”（Mach-O 可用 segment,section）</translation>
    </message>
    <message>
        <source>the section name %1 is a Mach-O segment,section name, which a COFF object cannot take</source>
        <translation>节名 %1 是 Mach-O 的 segment,section 形式，COFF 目标文件不能使用</translation>
    </message>
    <message>
        <source>%1; %2 could not be put back as it was: %3</source>
        <translation>%1；%2 无法恢复原样：%3</translation>
    </message>
    <message>
        <source>compressed files need a table, which says how each one is stored: give --table with --compress</source>
        <translation>压缩的文件需要一张表来说明每个文件的存储方式：请与 --compress 一起给出 --table</translation>
    </message>
    <message>
        <source>incbin includes the files as they are on disk; choose array or string for --compress</source>
        <translation>incbin 按磁盘上的原样包含文件；使用 --compress 时请选择 array 或 string</translation>
    </message>
    <message>
        <source>this build cannot compress: it was built without zlib</source>
        <translation>此版本无法压缩：构建时没有 zlib</translation>
    </message>
    <message>
        <source>an --include or --exclude pattern is empty</source>
        <translation>某个 --include 或 --exclude 模式为空</translation>
    </message>
</context>
</TS>
