#!/usr/bin/env python3
"""Lists the C++ functions longer than a limit, longest first.

    scripts/long-functions.py [--over N] [--check] [FOLDER ...]   (default: engine game, over 80)

A function counts from the first line of its signature to its closing brace. A function that is
long on purpose (a table, a generated switch) says so in a comment just above it that starts with
"Long on purpose:"; it is listed apart and does not fail --check. --check exits 1 when any other
function is over the limit. It counts braces after blanking comments, strings and preprocessor
lines, so it needs no compiler; lambdas and local classes count as part of their function.
"""

import argparse
import os
import re
import sys

SOURCE_ENDINGS = (".cpp", ".h", ".hpp", ".inl")
NOTE = "Long on purpose:"


def blank_comments_and_strings(text):
    """Returns text of the same shape (every newline kept) with comments, string and character
    literals and preprocessor lines turned into spaces."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'R"([^(\s]*)\(', text[i:i + 20])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i)
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is no character literal.
            word = re.search(r"[\w']*$", text[max(0, i - 40):i]).group(0)
            if c == "'" and word[:1].isdigit():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" " * (min(j + 1, n) - i))
            i = j + 1
            line_start = False
            continue
        out.append(c)
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
        i += 1
    return "".join(out)


def top_level_name(header):
    """The function's name in a signature: the qualified identifier before the first '(' that is
    not inside <...> or (...)."""
    depth = 0
    for m in re.finditer(r"operator\s*(\(\)|[^\s(]+)\s*\(|[()<>]", header):
        tok = m.group(0)
        if tok.startswith("operator"):
            if depth == 0:
                before = re.search(r"([\w:~]*)$", header[:m.start()]).group(1)
                return before + "operator" + m.group(1)
            continue
        if tok == "(":
            if depth == 0:
                name = re.search(r"([\w:~]+(?:<[^()]*>)?)\s*$", header[:m.start()])
                return name.group(1) if name else "(lambda)"
            depth += 1
        elif tok == ")":
            depth -= 1
    return None


def is_function_header(header):
    h = " ".join(header.split())
    if not h or "(" not in h:
        return False
    if re.match(r"^(namespace|class|struct|union|enum)\b", h):
        return False
    # "x = {..." at namespace or class scope is data; "x = [](...) {" is a lambda.
    at = h.find("(")
    eq = re.search(r"(?<![=!<>])=(?!=)", h[:at])
    if eq and not re.search(r"\]\s*(\(|\{|$)", h[eq.end():]) and "operator" not in h[:at]:
        return False
    return True


class Function:
    def __init__(self, path, line, end, name, noted):
        self.path, self.line, self.end, self.name, self.noted = path, line, end, name, noted

    @property
    def length(self):
        return self.end - self.line + 1


def functions_in(path, text):
    code = blank_comments_and_strings(text)
    lines = text.split("\n")
    # Stack of scopes: ("scope", name) for namespaces/classes/extern blocks, ("function", start,
    # name) for a body, ("block",) for braces inside a body or data.
    stack = []
    found = []
    header_start = 0  # index where the current declaration's text starts
    i, n = 0, len(code)

    def in_function():
        return any(s[0] in ("function", "block") for s in stack)

    def class_prefix():
        return "".join(s[1] + "::" for s in stack if s[0] == "scope" and s[1])

    while i < n:
        c = code[i]
        if c == ";" and not in_function():
            header_start = i + 1
        elif c == "{":
            if in_function():
                stack.append(("block",))
            else:
                header = code[header_start:i]
                flat = " ".join(header.split())
                init_list = re.search(r"\)\s*(?:const|noexcept|override|final|\s)*:(?!:)", header)
                # A member initialiser written with braces: "m{x}" inside a constructor's list.
                if init_list and re.search(r"[\w>]\s*$", header[init_list.end():]):
                    depth, j = 1, i + 1
                    while j < n and depth:
                        depth += {"{": 1, "}": -1}.get(code[j], 0)
                        j += 1
                    i = j
                    continue
                kind = re.match(r"^(?:template\s*<.*>\s*)?(namespace|class|struct|union|enum|extern)\b(.*)", flat)
                if kind and kind.group(1) != "enum" and (kind.group(1) != "extern" or "(" not in flat):
                    words = re.findall(r"[A-Za-z_]\w*", kind.group(2).split(":")[0])
                    words = [w for w in words if w not in ("final", "alignas", "class", "struct")]
                    stack.append(("scope", words[-1] if words and kind.group(1) != "namespace" else ""))
                elif is_function_header(header):
                    first = header_start + (len(header) - len(header.lstrip()))
                    start_line = code.count("\n", 0, first) + 1
                    name = top_level_name(header) or "?"
                    stack.append(("function", start_line, class_prefix() + name))
                else:
                    stack.append(("block",))
            header_start = i + 1
        elif c == "}":
            if stack:
                top = stack.pop()
                if top[0] == "function" and not in_function():
                    end_line = code.count("\n", 0, i) + 1
                    above = "\n".join(lines[max(0, top[1] - 4):top[1] - 1])
                    found.append(Function(path, top[1], end_line, top[2], NOTE in above))
            if not in_function():
                header_start = i + 1
        i += 1
    return found


def source_files(folders):
    for folder in folders:
        for root, _, files in os.walk(folder):
            for f in sorted(files):
                if f.endswith(SOURCE_ENDINGS):
                    yield os.path.join(root, f)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--over", type=int, default=80, help="list functions longer than this many lines")
    parser.add_argument("--check", action="store_true", help="exit 1 when an un-noted function is over")
    parser.add_argument("folders", nargs="*", default=["engine", "game"])
    args = parser.parse_args()

    functions = []
    for path in source_files(args.folders):
        with open(path, encoding="utf-8", errors="replace") as f:
            functions += functions_in(path, f.read())
    long_ones = sorted((f for f in functions if f.length > args.over), key=lambda f: -f.length)
    for f in long_ones:
        print(f"{f.length:5} {f.path}:{f.line} {f.name}{'  (long on purpose)' if f.noted else ''}")
    unnoted = [f for f in long_ones if not f.noted]
    print(f"{len(unnoted)} over {args.over} lines, {len(long_ones) - len(unnoted)} long on purpose, "
          f"{len(functions)} functions read", file=sys.stderr)
    return 1 if args.check and unnoted else 0


if __name__ == "__main__":
    sys.exit(main())
