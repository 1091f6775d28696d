# Makes the program's help table (a C++ source) or its man page from
# doc/help.txt, whose first lines describe its form. POSIX awk only, so a
# bare Debian machine (mawk) builds it.
#
#   awk -v out=cpp -v dest=help_data.cpp -f tools/gen_help.awk doc/help.txt
#   awk -v out=man -v version=1.2.3 -v date=2026-01-31 -v dest=quarvel.1 \
#       -v synopsis=synopsis.txt -f tools/gen_help.awk doc/help.txt
#
# A bare @synopsis takes the man page's SYNOPSIS from the file `synopsis`,
# one way to call the program a line (made from the command line's option
# table); the C++ table leaves it empty, and the program fills it in.
#
# Without dest the output goes to standard output.
#
# The input is read into a list of blocks first (kind, where it shows, term,
# text); each output then walks the list.

function fail(msg) {
  printf "%s:%d: %s\n", FILENAME, FNR, msg > "/dev/stderr"
  failed = 1
  exit 1
}

function add(k, w, t, x) {
  n++
  kind[n] = k
  where[n] = w
  term[n] = t
  text[n] = x
}

# Ends the paragraph or item being read.
function close_open() {
  open = 0
}

# Appends a line of running text to the open paragraph or item, or starts a
# paragraph.
function append(line) {
  if (!open) {
    add("para", section_where, "", line)
    open = 1
  } else if (text[n] == "") {
    text[n] = line
  } else {
    text[n] = text[n] " " line
  }
}

function rest_of(line) {
  sub(/^@[a-z]+[ ]*/, "", line)
  return line
}

BEGIN {
  n = 0
  open = 0
  section_where = ""
  if (dest == "")
    dest = "/dev/stdout"
  if (out != "cpp" && out != "man") {
    print "gen_help.awk: set out=cpp or out=man" > "/dev/stderr"
    failed = 1
    exit 1
  }
}

{
  line = $0
  sub(/\r$/, "", line)
  if (line ~ /[^\t -~]/)
    fail("only printable ASCII is allowed")
  if (line ~ /^#/)
    next
  if (line ~ /^[ \t]*$/) {
    close_open()
    next
  }
  if (line ~ /^@name /) {
    close_open()
    add("name", "mu", "", rest_of(line))
  } else if (line ~ /^@synopsis( |$)/) {
    close_open()
    add("synopsis", "mu", "", rest_of(line))
  } else if (line ~ /^@section( |$)/) {
    close_open()
    line = rest_of(line)
    section_where = line
    sub(/ .*/, "", section_where)
    if (section_where !~ /^[mwu]+$/)
      fail("a section needs where it shows: m, w and u")
    title = line
    if (title ~ / /)
      sub(/^[^ ]+ +/, "", title)
    else
      title = ""
    add("section", section_where, "", title)
  } else if (line ~ /^@subsection /) {
    close_open()
    add("subsection", section_where, "", rest_of(line))
  } else if (line ~ /^@item /) {
    close_open()
    add("item", section_where, rest_of(line), "")
    open = 1
  } else if (line ~ /^\|( |$)/) {
    close_open()
    sub(/^\| ?/, "", line)
    add("literal", section_where, "", line)
  } else if (line ~ /^@/) {
    fail("unknown directive: " line)
  } else {
    if (section_where == "")
      fail("text before the first section")
    sub(/^[ \t]+/, "", line)
    sub(/[ \t]+$/, "", line)
    append(line)
  }
}

# --- The C++ table ---------------------------------------------------------

function plain(s) {
  gsub(/`/, "", s)
  return s
}

# Each of the characters in `chars` gets `with` put in front of it; done
# by hand, since what gsub makes of backslashes differs between awks.
function escape(s, chars, with, r, i, c) {
  r = ""
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    r = r (index(chars, c) ? with : "") c
  }
  return r
}

function c_string(s) {
  return "\"" escape(s, "\\\"", "\\") "\""
}

function c_where(w, r) {
  r = ""
  if (w ~ /m/)
    r = "kHelpMan"
  if (w ~ /w/)
    r = (r == "" ? "" : r " | ") "kHelpWindow"
  if (w ~ /u/)
    r = (r == "" ? "" : r " | ") "kHelpUsage"
  return r
}

function c_kind(k) {
  if (k == "name") return "THelpKind::kName"
  if (k == "synopsis") return "THelpKind::kSynopsis"
  if (k == "section") return "THelpKind::kSection"
  if (k == "subsection") return "THelpKind::kSubsection"
  if (k == "item") return "THelpKind::kItem"
  if (k == "literal") return "THelpKind::kLiteral"
  return "THelpKind::kParagraph"
}

function emit_cpp(i) {
  print "// Made by tools/gen_help.awk from doc/help.txt: edit that file instead." > dest
  print "#include \"dialogs/help_text.h\"" > dest
  print "" > dest
  print "// clang-format off" > dest
  print "const THelpBlock kHelpBlocks[] = {" > dest
  for (i = 1; i <= n; i++)
    printf "    {%s, %s, %s, %s},\n", c_kind(kind[i]), c_where(where[i]),
           c_string(plain(term[i])), c_string(plain(text[i])) > dest
  print "};" > dest
  print "// clang-format on" > dest
  print "const size_t kHelpBlockCount = sizeof kHelpBlocks / sizeof kHelpBlocks[0];" > dest
}

# --- The man page ----------------------------------------------------------

# Running text for troff: backslashes and minus signs escaped, `literal`
# text in bold, and a line never starting as a request.
function roff(s, r, i, c, bold) {
  r = ""
  bold = 0
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c == "\\") {
      r = r "\\e"
    } else if (c == "-") {
      r = r "\\-"
    } else if (c == "`") {
      r = r (bold ? "\\fR" : "\\fB")
      bold = !bold
    } else {
      r = r c
    }
  }
  if (bold)
    r = r "\\fR"
  if (r ~ /^[.']/)
    r = "\\&" r
  return r
}

# One way to call the program: its name in bold, then its options in bold
# and their values in roman; an option in brackets is never broken from
# its value ("[--kind file|dir]").
function synopsis_form(form, words, rest, r, i, c, depth) {
  rest = form
  words = rest
  sub(/ .*/, "", words)
  sub(/^[^ ]+ */, "", rest)
  gsub(/--?[a-z0-9][a-z0-9-]*/, "`&`", rest)
  rest = roff(rest)
  r = ""
  depth = 0
  for (i = 1; i <= length(rest); i++) {
    c = substr(rest, i, 1)
    if (c == "[")
      depth++
    else if (c == "]")
      depth--
    r = r (c == " " && depth > 0 ? "\\ " : c)
  }
  print ".B " words > dest
  if (r != "")
    print r > dest
}

function emit_man(i, in_literal, forms, form, got) {
  print ".\\\" Made by tools/gen_help.awk from doc/help.txt: edit that file instead." > dest
  printf ".TH QUARVEL 1 \"%s\" \"quarvel %s\" \"User Commands\"\n", date, version > dest
  # Names and paths read better unhyphenated and unstretched.
  print ".nh" > dest
  print ".ad l" > dest
  in_literal = 0
  for (i = 1; i <= n; i++) {
    if (where[i] !~ /m/)
      continue
    if (in_literal && kind[i] != "literal") {
      print ".fi" > dest
      print ".RE" > dest
      in_literal = 0
    }
    if (kind[i] == "name") {
      print ".SH NAME" > dest
      print "quarvel \\- " roff(text[i]) > dest
    } else if (kind[i] == "synopsis") {
      print ".SH SYNOPSIS" > dest
      if (text[i] != "") {
        synopsis_form(text[i])
      } else {
        if (synopsis == "")
          fail("a bare @synopsis needs -v synopsis=FILE")
        forms = 0
        while ((got = (getline form < synopsis)) > 0) {
          if (forms++)
            print ".br" > dest
          synopsis_form(form)
        }
        if (got < 0 || forms == 0)
          fail("no ways to call the program in " synopsis)
        close(synopsis)
      }
    } else if (kind[i] == "section") {
      if (text[i] != "")
        print ".SH " roff(toupper(plain(text[i]))) > dest
    } else if (kind[i] == "subsection") {
      print ".SS " roff(text[i]) > dest
    } else if (kind[i] == "item") {
      print ".TP" > dest
      print "\\fB" roff(plain(term[i])) "\\fR" > dest
      print roff(text[i]) > dest
    } else if (kind[i] == "literal") {
      if (!in_literal) {
        print ".RS 4" > dest
        print ".nf" > dest
        in_literal = 1
      }
      print roff(text[i]) > dest
    } else {
      print ".PP" > dest
      print roff(text[i]) > dest
    }
  }
  if (in_literal) {
    print ".fi" > dest
    print ".RE" > dest
  }
}

END {
  if (failed)
    exit 1
  if (out == "cpp")
    emit_cpp()
  else
    emit_man()
}
