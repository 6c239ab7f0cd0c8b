#include "ToolManual.h"

const char* const kToolManual = R"(Usage: orveltag COMMAND [OPTIONS] FILE...

Reads tag documents (XML-like markup in Shift_JIS, or another code page) and
checks, reformats, outlines or converts them.

Commands:
  check FILE...    Read each file. A good one gives "FILE: ok, N tags" (every
                   tag at every depth) on standard output; a bad one gives
                   "FILE:LINE:COLUMN: CODE MESSAGE" on standard error, and the
                   next file is read.
    --strict       what a write would lose or change (below) is an error:
                   no "ok" line, exit status 1
  format FILE      Write the document one tag a line, four spaces a level.
    -o OUT, --output OUT
                   write to OUT instead of standard output
    --eol crlf|lf|cr|none
                   the line end (default lf; none: no line ends)
    --in-place     replace FILE: the new text goes to a new file beside it,
                   which is renamed over FILE only once it is completely
                   written and synced, with FILE's owner, group and mode;
                   after any failure FILE is left as it was. Only a regular
                   file is replaced (through symbolic links); a FIFO, a device
                   or a pipe is refused (exit 2). Another hard link to FILE
                   keeps the old text, as with sed -i. A document whose new
                   text would lose or change text (below) is left as it is,
                   with exit status 1, unless --force
    --force        --in-place also then
  compact FILE     Write the document on one line (-o OUT as above). OUT gets
                   exactly the markup; standard output also a final line feed.
  tree FILE        Print an outline, one tag a line, two spaces a level: the
                   kind (element, control, comment), the name, the attributes
                   and the value (at most 40 bytes shown, then "...").
                   Values are in double quotes, with \" for a double quote
                   and \\ for a backslash; a space in a name shows as \x20.
                   Deeper than 100 levels a line starts with its depth, not
                   indentation ("101: element a"). After a markup error: the
                   tags read before it, then the error.
    --find NAME    print only the paths (/catalog/book/title) of the tags
                   named NAME; exit status 1 when there is none
  convert FILE --to CP
                   Write the document in another code page (a number or name
                   as for --code-page), converted tag by tag, one tag a line
                   as format writes it (-o OUT, --eol, --in-place and --force
                   as there). The encoding of its <?xml ...?> declaration
                   becomes the target's (Shift_JIS, GBK, EUC-KR, Big5,
                   UTF-8); a document without one gets one, unless the target
                   is UTF-8. A character that the target cannot hold, or that
                   is none in the source, is an error with its place (exit
                   status 1), and nothing is written.

Options for every command:
  --code-page CP   the document's code page, by number or name: 932
                   Shift_JIS, 936 GBK, 949 EUC-KR (Korean), 950 Big5, 65001
                   UTF-8. Without it, each file is read in the code page that
                   its declaration <?xml ... encoding="..."?> names, where it
                   is one of these (any case; Shift_JIS also as sjis, x-sjis,
                   windows-31j, cp932, ms_kanji; GBK as cp936, gb2312; EUC-KR
                   as cp949, ks_c_5601-1987; Big5 as cp950; utf-8 as utf8),
                   and in 932 otherwise (with a warning for an encoding it
                   does not know). A pipe cannot be looked at before it is
                   read: it is read in 932 unless --code-page is given
  --no-case        compare tag names without regard to case (tree --find)
  -q, --quiet      print no messages: no "ok" lines, no errors, no progress;
                   the exit status tells the result (markup and outlines
                   asked for are still written)
  --threads N      check, format, compact and convert: read a large document
                   (8 MiB or more) on up to N threads, 0 for one a core; the
                   tree, the messages and the exit status are those of a read
                   on one thread (the default, 1). A file is then read whole
                   before its markup is read, so its progress bar runs ahead
  --raw-messages   the library's Japanese messages even where the terminal
                   cannot show them (escaped), instead of English texts
  -h, --help       show this text
  --version        show the version

What a write loses: the writer leaves out an element's text beside its child
tags ("<p>Hello <b>world</b> again</p>" becomes "<p><b>world</b></p>"), and
writes every "&" of a value as "&amp;", so that references other than &amp;
&lt; &gt; &apos; &quot; change ("&#8211;" and "&nbsp;" become "&amp;#8211;"
and "&amp;nbsp;"). check, format and compact say so on standard error, the
first of each kind with its place and the count when there are more:
  m.xml:1:4: warning: the text of <p> beside its child elements is not written
Positions come from a second look at the file; from a pipe only the lost text
is found, without its place.

Where the terminal cannot show Japanese (LANG=C), a message is its code with
a short English text ("ECT130 the end tag's name differs from the start
tag's: <entry>").

A FILE of - is standard input; -o - (or -o /dev/stdout) is standard output,
written at its own offset, so that output the shell appends (>>) is appended.
A file that cannot be opened gets the system's reason after the message, as
in (Permission denied). A failed write is reported as "OUT: write failed:
REASON", for standard output too.

Messages and document text are shown in the terminal's encoding (from the
locale); what it cannot show appears as escaped bytes (\x82\xA0), control
characters as \n, \r, \t or \xNN. Reading or writing a file of more than 8 MiB
shows a progress bar on standard error when that is a terminal. It fits the
terminal's width, also after a resize. The writing bar of format and convert
shows the share of the lines written, counted when the document was looked at
for what a write loses; from a pipe, the bytes written alone.

Exit status:
  0  every file was read (and written)
  1  a file holds a markup error (ECT100 and above), or is empty; or text
     that a write would lose or change (check --strict; --in-place without
     --force, which leaves the file as it is); or a character that convert
     cannot write; tree --find found no tag of the name
  2  a usage error, or a file could not be read or written (ECT010, ECT020,
     ECT030, a write or memory failure); with several files the highest wins

Examples:
  orveltag check examples/catalog.xml examples/shiftjis.xml
  orveltag check -q data/*.xml || echo "some files are broken"
  orveltag format examples/catalog.xml
  orveltag format --eol crlf examples/catalog.xml -o catalog-crlf.xml
  orveltag format --in-place examples/catalog.xml
  orveltag compact examples/catalog.xml -o catalog.min.xml
  orveltag tree examples/shiftjis.xml
  orveltag tree --find title examples/catalog.xml
  orveltag tree --no-case --find TITLE examples/catalog.xml
  orveltag check --code-page 65001 utf8-document.xml
  orveltag convert examples/shiftjis.xml --to utf-8 -o shiftjis-utf8.xml
)";
