// SPDX-License-Identifier: MIT
#include "ToolManual.h"

// Holds the whole help text as one string and cuts single entries out of it for help on one
// command. The text is also data for the code below it: CommandManual finds the Commands section
// by its heading and its closing blank line, and an entry by its indentation, so the layout binds
// as much as the words. main prints the whole string when no command is named, and otherwise the
// part that CommandManual returns.
const char* const kToolManual = R"(Usage: orveltag COMMAND [OPTIONS] FILE...
       orveltag help [COMMAND]

Reads tag documents (XML-like markup in Shift_JIS, or another code page) and
checks, reformats, outlines or converts them.

Commands:
  check FILE...    Read each file. A good one gives "FILE: ok, N tags" (every
                   tag at every depth) on standard output; a bad one gives
                   "FILE:LINE:COLUMN: CODE MESSAGE" on standard error, and the
                   next file is read. The read keeps no tree: its memory is
                   that of the elements open at a time, a few MiB for a file
                   of any size, with the same results, reports and places.
    --strict       what a write would lose or change (below) is an error:
                   no "ok" line, exit status 1
  format FILE      Write the document one tag a line, four spaces a level.
    -o OUT, --output OUT
                   write to OUT instead of standard output
    --eol crlf|lf|cr|none
                   the line end (default lf; none: no line ends)
    --in-place     replace FILE: the new text goes to a new file beside it,
                   which is renamed over FILE only once it is completely
                   written and synced, with FILE's owner, group, extended
                   attributes (its ACL among them) and mode, never with a
                   right FILE did not give; an attribute that cannot be kept
                   leaves FILE as it is (exit 2). A FILE that another program
                   replaced or changed meanwhile (its device, inode, size or
                   change time differ from the file read) is left as that
                   program made it, and the new text is dropped (exit 1).
                   After any failure FILE is left as it was. Only a regular
                   file is replaced (through symbolic links); a FIFO, a
                   device or a pipe is refused (exit 2). Another hard link to
                   FILE keeps the old text, as with sed -i. A document whose
                   new text would lose or change text (below) is left as it
                   is, with exit status 1, unless --force. Where the file
                   system has no unnamed files, the new file is named
                   .FILE.XXXXXX while it is written; one that a killed tool
                   (kill -9) left is removed by the next --in-place of FILE
                   (only the user's own, of mode 600, older than the run and
                   held by no running orveltag)
    --force        --in-place also then
  compact FILE     Write the document on one line (-o OUT, --in-place and
                   --force as above). OUT and FILE get exactly the markup;
                   standard output also a final line feed.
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
                   as cp949, ks_c_5601-1987; Big5 as cp950; utf-8 as utf8).
                   One that declares no encoding is read in UTF-8 when all
                   its text is valid UTF-8 with bytes of 0x80 or more (with
                   a note), and in 932 otherwise, as is one whose encoding
                   the tool does not know (with a warning). Standard input
                   from a pipe is read by the same rules: the tool holds its
                   first MiB, which then decides whether it is UTF-8
  --no-case        compare tag names without regard to case (tree --find)
  -q, --quiet      print no messages: no "ok" lines, no errors, no progress;
                   the exit status tells the result (markup and outlines
                   asked for are still written)
  --threads N      format, compact and convert: read a large document
                   (8 MiB or more) on up to N threads, 0 for one a core; the
                   tree, the messages and the exit status are those of a read
                   on one thread (the default, 1). A file is then read whole
                   before its markup is read, so its progress bar runs ahead.
                   check takes it too, and reads on one thread: it keeps no
                   tree, and holds a few chunks of the file, not all of it
  --raw-messages   the library's Japanese messages also in another language
                   or where the terminal cannot show them (escaped there),
                   instead of English texts
  -h, --help       show this text; with a command (or as orveltag help
                   COMMAND), the part on that command
  --version        show the version

What a write loses: the writer leaves out an element's text beside its child
tags ("<p>Hello <b>world</b> again</p>" becomes "<p><b>world</b></p>"), and
writes every "&" of a value as "&amp;", so that references other than &amp;
&lt; &gt; &apos; &quot; change ("&#8211;" and "&nbsp;" become "&amp;#8211;"
and "&amp;nbsp;"). Some trees it would write as markup that reads back as
another tree, and these are losses too: under a double-byte code page, a text
or attribute that trimming leaves ending in the first byte of a character
("<a>x\x82 </a>" would be written "<a>x\x82</a>", whose "<" the \x82 takes),
and an element named "a/" with text or children ("<a/>t</a/>" reads as an
empty <a/>). What the read itself changes is a loss too: an attribute value's
white space at either end, which is trimmed, and an attribute given twice in a
tag, of which the last value is kept (an element's text trimmed of its white
space is not). check, format and compact say so on standard error, the first
of each kind with its place and the count when there are more:
  m.xml:1:4: warning: the text of <p> beside its child elements is not written
The read itself finds them and their places, from a pipe as from a file: the
lost text's first character, the reference's "&", the trimmed value, the "<"
of the tag whose attribute is given twice or whose markup would not read back.

A document may use what tag documents do not have: a <!DOCTYPE ...>, CDATA
(<![CDATA[...]]>), a byte order mark, UTF-16 or UTF-32 text, a control tag
with free text (<?pi x?>), "--" inside a comment. The library's report is
then followed by a note that names it and says what to do:
  dt.xml:1:3: ECT160 ...
  dt.xml: note: tag documents have no document type declaration
  (<!DOCTYPE ...>): remove it

Messages are the library's Japanese where the user's language is Japanese,
as gettext chooses it (LANGUAGE, unless the locale is C or POSIX; then LC_ALL,
LC_MESSAGES, LANG: ja_JP.UTF-8, LANGUAGE=ja) and the terminal can show it.
Elsewhere (LANG=C, en_US.UTF-8, C.UTF-8, de_DE.UTF-8) a message is its code
with a short English text ("ECT130 the end tag's name differs from the start
tag's: <entry>"), the document's names in the terminal's encoding. The
tool's own words, and the system's reasons with them, are English.

A FILE of - is standard input; -o - (or -o /dev/stdout) is standard output,
written at its own offset, so that output the shell appends (>>) is appended.
A file that cannot be opened gets the system's reason before the library's
message, as in "dir: Is a directory: ECT020 ...". A failed write is reported
as "OUT: write failed: REASON", for standard output too.

Messages and document text are shown in the terminal's encoding (from the
locale); what it cannot show appears as escaped bytes (\x82\xA0), control
characters as \n, \r, \t or \xNN. File names are shown as the system gives
them, with their control characters escaped in the same way. Reading or
writing a file of more than 8 MiB shows a progress bar on standard error when
that is a terminal. It fits the terminal's width, also after a resize. The
writing bar of format and convert shows the share of the lines written,
counted by the read, from a pipe too.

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

// Finds the section, then the entry's first line, then the line after its last, and returns what
// lies between with a usage line before it and a pointer to the full help after it.
// ParseToolOptions has already matched the name against its own table of commands, so a command
// added there needs an entry in the text too, or its help comes out empty.
std::string CommandManual(const std::string& strCommand) {
    const std::string strManual = kToolManual;
    // The line feed on each side ties the match to a whole line. The heading's wording in the text
    // and here must change together.
    const std::size_t nCommands = strManual.find("\nCommands:\n");
    // The section runs to its first blank line: nEnd is the line feed that closes the last line of
    // the convert entry. A blank line put between two entries would end the section there, and the
    // commands after it would no longer be found.
    const std::size_t nEnd = strManual.find("\n\n", nCommands + 1);
    // An entry starts with two spaces and the command's name at the start of a line.
    const std::string strStart = "\n  " + strCommand;
    // nAt is the line feed before the entry, not the first letter of its name.
    std::size_t nAt = strManual.find(strStart, nCommands);
    // find returns npos, the largest value of its type, when nothing is left, so this one test
    // ends the search both for no match and for a match past the section.
    while (nAt < nEnd) {
        // The character after the name tells a whole name from the start of a longer one: for
        // "form" the search stops at format, sees an "a" and goes on. The index is at most the
        // string's length, where operator[] gives a null character.
        const char cAfter = strManual[nAt + strStart.size()];
        if (cAfter == ' ' || cAfter == '\n') {
            break;
        }
        // The search resumes one past the rejected line feed, or find would return the same place
        // forever.
        nAt = strManual.find(strStart, nAt + 1);
    }
    // The empty name needs its own test because the loop can accept it: strStart is then a line
    // feed and two spaces, which also opens the deeply indented second line of the check entry,
    // where another space follows. That line would be returned as a command's help.
    if (strCommand.empty() || nAt >= nEnd) {
        return std::string();
    }
    // nNext moves from line start to line start, beginning at the entry's own line. That line has
    // just two spaces before the name and would fail the test for three, so the body runs once
    // before the test.
    std::size_t nNext = nAt + 1;
    do {
        // find cannot miss here: nNext is not past nEnd, and nEnd is itself a line feed. Option
        // lines have four spaces and wrapped text nineteen, so both go on, while the two spaces of
        // the next command stop the loop. After the last line of convert, nNext is nEnd + 1 and
        // the first half of the condition stops it.
        nNext = strManual.find('\n', nNext) + 1;
    } while (nNext < nEnd && strManual.compare(nNext, 3, "   ") == 0);  // the entry's own lines
    // The piece starts after the line feed at nAt and takes in the entry's final one. With nAt at
    // 100 and nNext at 150 it is the 49 characters from 101 to 149. The line feed that opens the
    // closing sentence then makes a blank line.
    return "Usage: orveltag " + strCommand + " [OPTIONS] ...\n\n" +
           strManual.substr(nAt + 1, nNext - nAt - 1) +
           "\nThe options of every command, the exit status and examples: orveltag help\n";
}
