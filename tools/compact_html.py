#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the web page as it is served: the same page with its comments, indentation and the
blanks that neither the script nor the style needs left out.

Usage: tools/compact_html.py SOURCE.html OUT.html   (tools/build_web.sh runs it)

The page's script holds no regular expression literals, and no blank is wanted inside a tag's
markup beyond one: strings keep every character.
"""
import re
import sys

WORD = re.compile(r"[A-Za-z0-9_$]")


def compact_code(code, css):
    """Drops comments and the blanks that separate nothing; one blank stays between two word
    characters, and between two + or two - (a + +b is not a++b)."""
    out, at, pending = [], 0, ""
    while at < len(code):
        c = code[at]
        if code.startswith("/*", at):
            at = code.index("*/", at) + 2
            pending = pending or " "
            continue
        if not css and code.startswith("//", at):
            at = code.index("\n", at)
            continue
        if c.isspace():
            pending = "\n" if "\n" in pending + c else (pending or " ")
            at += 1
            continue
        if pending and out:
            before = out[-1][-1]
            if WORD.match(before) and WORD.match(c) or before == c and c in "+-":
                out.append(" ")
            elif pending == "\n" and not css and before not in ";{},([=:?&|+-*/<>!" \
                    and c not in ";}),].:?&|+-*/<>=":
                # A line's end may end a statement: it stays where it could.
                out.append("\n")
            elif css and before not in "{};:,>(" and c not in "{};:,>)!":
                out.append(" ")
        pending = ""
        if c in "\"'`":
            end = at + 1
            while code[end] != c:
                end += 2 if code[end] == "\\" else 1
            out.append(code[at:end + 1])
            at = end + 1
            continue
        out.append(c)
        at += 1
    return "".join(out)


def compact(html):
    parts = re.split(r"(<script>|</script>|<style>|</style>)", html)
    out, inside = [], None
    for part in parts:
        if part in ("<script>", "<style>"):
            inside = part
            out.append(part)
        elif part in ("</script>", "</style>"):
            inside = None
            out.append(part)
        elif inside:
            out.append(compact_code(part, inside == "<style>"))
        else:
            # Markup: each line's indentation and the line ends between tags.
            lines = [line.strip() for line in part.split("\n")]
            out.append("\n".join(line for line in lines if line))
    return "".join(out) + "\n"


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as f:
        page = f.read()
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(compact(page))
