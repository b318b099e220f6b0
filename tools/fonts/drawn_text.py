#!/usr/bin/env python3
"""Every text the game can draw, read from its sources at build time: the string literals of
the C++ files under the folders given (comments skipped, escapes decoded), each line of each on
a line of STRINGS, and the characters they use, with the digits and the characters that numbers
and marks are put together from at run time, in GLYPHS (the font subsets' --text-file).

  drawn_text.py STRINGS GLYPHS SRC_DIR...

A literal that is never drawn (a log line, a key name) costs a glyph at most, and most are
plain ASCII that the drawn texts use anyway; a drawn text left out would show a box instead of a
letter, so the scan errs on the side of too many.
"""
import pathlib
import re
import sys
import unicodedata

# Characters a text may hold that no literal spells out whole: digits of counters and prices,
# the signs of offsets ("−12 ms early"), the separator of a row ("3 · 5").
EXTRA = "0123456789+-−·%"

_SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", "'": "'", '"': '"', "?": "?",
           "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def _decode(body):
    """The text of a literal's body: escapes decoded, bytes read as UTF-8."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e in "uU":
            n = 4 if e == "u" else 8
            out += chr(int(body[i + 2:i + 2 + n], 16)).encode("utf-8")
            i += 2 + n
        elif e == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += _SIMPLE.get(e, e).encode("utf-8")
            i += 2
    return out.decode("utf-8", errors="replace")


_TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/'                      # comments
    r'|(?:u8|[uUL])?R"([^(\s]*)\((.*?)\)\1"'    # raw strings
    r'|(?:u8|[uUL])?"((?:[^"\\\n]|\\.)*)"'      # strings
    r"|(?:u8|[uUL])?'(?:[^'\\\n]|\\.)*'"       # characters (skipped: a quote in one is no string)
    r"|[A-Za-z_0-9]+",                          # words, so that a digit separator (1'000) and
    re.S)                                       # names ending in u8/R stay whole


def literals(text):
    for m in _TOKEN.finditer(text):
        if m.group(2) is not None:
            yield m.group(2)
        elif m.group(3) is not None:
            yield _decode(m.group(3))


def main(argv):
    strings_out, glyphs_out, *dirs = argv
    lines = set()
    for d in dirs:
        for f in sorted(pathlib.Path(d).rglob("*")):
            if f.suffix in (".cpp", ".h") and f.is_file():
                for lit in literals(f.read_text(encoding="utf-8")):
                    lines.update(l for l in lit.split("\n") if l.strip())
    lines.add(EXTRA)
    # Control and format characters (a tab, a byte-order mark) are never drawn as glyphs.
    lines = {"".join(c for c in l if unicodedata.category(c) not in ("Cc", "Cf")) for l in lines}
    lines = {l for l in lines if l.strip()}
    chars = sorted({c for l in lines for c in l})
    pathlib.Path(strings_out).write_text("".join(l + "\n" for l in sorted(lines)), encoding="utf-8")
    pathlib.Path(glyphs_out).write_text("".join(chars) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv[1:])
