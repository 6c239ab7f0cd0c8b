#include "ToolManual.h"

const char* const kToolManual = R"(Usage: orveltag COMMAND [OPTIONS] FILE...

Reads tag documents (XML-like markup in Shift_JIS, or another code page) and
checks, reformats or outlines them.

Commands:
  check FILE...    Read each file. A good one gives "FILE: ok, N tags" (every
                   tag at every depth) on standard output; a bad one gives
                   "FILE:LINE:COLUMN: CODE MESSAGE" on standard error, and the
                   next file is read.
  format FILE      Write the document one tag a line, four spaces a level.
    -o OUT, --output OUT
                   write to OUT instead of standard output
    --eol crlf|lf|cr|none
                   the line end (default lf; none: no line ends)
    --in-place     replace FILE: the new text goes to a new file beside it,
                   which is renamed over FILE only once it is completely
                   written; after any failure FILE is left as it was
  compact FILE     Write the document on one line (-o OUT as above). OUT gets
                   exactly the markup; standard output also a final line feed.
  tree FILE        Print an outline, one tag a line, two spaces a level: the
                   kind (element, control, comment), the name, the attributes
                   and the value (at most 40 bytes shown, then "...").
                   After a markup error: the tags read before it, then the
                   error.
    --find NAME    print only the paths (/catalog/book/title) of the tags
                   named NAME

Options for every command:
  --code-page CP   the document's code page: 932 Shift_JIS (the default),
                   936 GBK, 949 Korean, 950 Big5, 65001 UTF-8
  --no-case        compare tag names without regard to case (tree --find)
  -q, --quiet      print no messages: no "ok" lines, no errors, no progress;
                   the exit status tells the result (markup and outlines
                   asked for are still written)
  --help           show this text
  --version        show the version

Messages and document text are shown in the terminal's encoding (from the
locale); what it cannot show appears as escaped bytes (\x82\xA0), control
characters as \n, \r, \t or \xNN. Reading or writing a file of more than 8 MiB
shows a progress bar on standard error when that is a terminal.

Exit status:
  0  every file was read (and written)
  1  a file holds a markup error (ECT100 to ECT240), or is empty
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
)";
