#!/usr/bin/python3
"""Lists the translation keys and resource pictures the client's code uses, and what is missing.

Keys ("K" + 4-5 digits + "_" + name) are looked up in res/lang/en.lang; picture and style paths in the
resource bundle res/vmsres.qrc (aliases included). Paths the code builds from a folder and a name are
resolved the way the helpers build them:
  - ":res/%1/..." with the skin folder        -> ":res/default/..."
  - GetStyleFolder() + "image/..."            -> ":res/default/image/..."
  - DelegateCells::Action("x.png")            -> ":res/default/image/x.png"
  - DAVIrovude::getCommonIcon("x")            -> ":res/default/image/common/x.png"
  - DAVIrovude::getIcon("set", "x.png", ...)  -> ":res/default/image/set/x.png"
  - FindImage / clip / ActionInfo with a path relative to the style folder -> ":res/default/<path>"
What cannot be resolved statically (paths or keys built from run-time values) is listed, not checked.

Usage: check_texts.py [--check] [--where] [ROOT]
  --check  exit 1 when a key has no English text or a picture is not in the bundle
  --where  show where each missing key or picture is used
"""

import argparse
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

SOURCE_DIRS = ("app", "cbb", "tools")
SOURCE_EXTENSIONS = (".cpp", ".cc", ".cxx", ".c", ".h", ".hpp", ".ui", ".qml")
# This tool's own folder names keys and paths only as examples.
SKIPPED_DIRS = (os.path.join("tools", "i18n"),)
STYLE_DIR = os.path.join("res", "default", "qss")
LANG_FILE = os.path.join("res", "lang", "en.lang")
QRC_FILE = os.path.join("res", "vmsres.qrc")
SKIN = "default"

KEY_PATTERN = re.compile(r"\bK\d{4,5}_[A-Za-z0-9_]+")
WHOLE_KEY_PATTERN = re.compile(r"^K\d{4,5}_\S.*$")
# A literal that makes a key at run time ("K%1", "K" + number).
RUNTIME_KEY_PATTERN = re.compile(r"^K(%\d|\d*$)")
IMAGE_EXTENSIONS = (".png", ".svg", ".ico", ".jpg", ".jpeg", ".gif", ".bmp")
RESOURCE_PATTERN = re.compile(r":/?res/[^\s\"'(),;]+")
UI_STRING_PATTERN = re.compile(r"<string[^>]*>([^<]+)</string>")
PLACEHOLDER = re.compile(r"%\d")
# Pictures the code uses only when the bundle has them (it checks for a null picture first), so that a
# customised bundle can add them; the default bundle leaves them out on purpose.
OPTIONAL_PICTURES = (
    "/res/default/image/controlpanel/panel_background.png",  # background of the control panel's left column
    "/res/default/image/logo.jpg",  # a photo logo of a customised bundle, preferred over the drawn logo.png
)

# Calls whose string argument names a picture below the style folder in a known way, by the name the
# innermost open call ends with (wrappers such as QStringLiteral are looked through).
RELATIVE_CALLS = (
    ("DelegateCells::Action", "image/{0}"),
    ("getCommonIcon", "image/common/{0}.png"),
    ("FindImage", "{0}"),
    ("clip", "{0}"),
)
WRAPPERS = ("QStringLiteral", "QLatin1String", "QString", "QString::fromLatin1", "QString::fromUtf8", "tr")
GET_ICON_CALL = re.compile(
    r"getIcon\(\s*(?:QStringLiteral\(|QLatin1String\()?\s*\"([^\"]*)\"\s*\)?\s*,\s*"
    r"(?:QStringLiteral\(|QLatin1String\()?\s*\"([^\"]*)\"")
# The helpers' own patterns; their callers are resolved through RELATIVE_CALLS and GET_ICON_CALL.
HELPER_PATTERNS = ("image/svg/%1.svg", "image/%1/%2", "image/common/%1.png")
IDENTIFIER_BEFORE = re.compile(r"([A-Za-z_][A-Za-z0-9_:]*)\s*$")


def enclosing_call(bare, offset):
    """Name of the innermost call still open at offset in code whose literals are blanked, or None."""
    depth = 0
    i = offset - 1
    while i >= 0 and offset - i < 600:
        ch = bare[i]
        if ch == ")":
            depth += 1
        elif ch == "(":
            if depth > 0:
                depth -= 1
            else:
                match = IDENTIFIER_BEFORE.search(bare, 0, i)
                name = match.group(1) if match else ""
                if name not in WRAPPERS:
                    return name
        elif ch in ";{}":
            return None
        i -= 1
    return None


def strip_comments(text):
    """Returns (code without comments, same length, newlines kept), [(offset, literal)]."""
    out = []
    literals = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            close = text.find(")" + delimiter + '"', open_paren)
            close = n if close < 0 else close
            literals.append((i, text[open_paren + 1:close]))
            end = min(n, close + len(delimiter) + 2)
            out.append(text[i:end])
            i = end
        elif c == '"':
            j = i + 1
            value = []
            while j < n and text[j] != '"' and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n:
                    value.append(text[j:j + 2])
                    j += 2
                    continue
                value.append(text[j])
                j += 1
            literals.append((i, "".join(value)))
            out.append(text[i:j + 1])
            i = j + 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), literals


def source_files(root):
    for folder in SOURCE_DIRS:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            relative = os.path.relpath(directory, root)
            if any(relative == skipped or relative.startswith(skipped + os.sep) for skipped in SKIPPED_DIRS):
                continue
            for name in sorted(files):
                if name.endswith(SOURCE_EXTENSIONS):
                    yield os.path.join(directory, name)


def style_files(root):
    folder = os.path.join(root, STYLE_DIR)
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".qss"):
                yield os.path.join(folder, name)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def normalise_resource(path):
    """":res/x" and ":/res/x" -> "/res/x"."""
    path = path[1:] if path.startswith(":") else path
    return path if path.startswith("/") else "/" + path


def blank_literals(code, literals):
    chars = list(code)
    for offset, literal in literals:
        start = code.find("(", offset) + 1 if code.startswith('R"', offset) else offset + 1
        for k in range(start, min(len(chars), start + len(literal))):
            if chars[k] != "\n":
                chars[k] = " "
    return "".join(chars)


def resolve_literal(code, offset, literal):
    """Resource paths a literal names, or None when it names no picture; "" entries are unresolved."""
    paths = []
    if ":res/" in literal or ":/res/" in literal:
        for match in RESOURCE_PATTERN.finditer(literal):
            path = match.group(0)
            path = re.sub(r"^(:/?res/)%1/", r"\g<1>" + SKIN + "/", path)
            if path.endswith("/"):
                continue  # a folder another name is appended to
            paths.append(path)
        return paths
    if literal.startswith("image/") or literal.startswith("/image/"):
        if literal.endswith("/") or "%" in literal:
            return [""] if "%" in literal else []
        return [":res/%s/%s" % (SKIN, literal.lstrip("/"))]
    call = enclosing_call(code, offset) or ""
    if call.endswith("getIcon"):
        return []  # both arguments are read by GET_ICON_CALL
    for name, template in RELATIVE_CALLS:
        if call.split("::")[-1] == name.split("::")[-1]:
            if "%" in literal:
                return [""]
            relative = template.format(literal)
            if not relative.lower().endswith(IMAGE_EXTENSIONS):
                return None
            return [":res/%s/%s" % (SKIN, relative)]
    if literal.lower().endswith(IMAGE_EXTENSIONS):
        return [""]
    return None


# Helpers that translate their first argument and fill %1 with their second.
FILL_HELPERS = ("Arg",)
OPENER_BEFORE = re.compile(r"[A-Za-z_][A-Za-z0-9_:]*\s*\(\s*$")


def arg_calls_after(bare, start, end):
    """Number of chained .arg() calls on the calls wrapped directly around a key literal from start to
    end: tr("K..").arg(x).arg(y) and Text(tr("K..")).arg(x) count, f(a, tr("K..")).arg(x) does not."""
    openers = 0
    i = start
    while True:
        match = OPENER_BEFORE.search(bare, max(0, i - 80), i)
        # A member call (x.arg(, p->setText() takes the key as an argument: the wrapping ends there.
        if not match or bare[max(0, match.start() - 20):match.start()].rstrip().endswith((".", "->")):
            break
        openers += 1
        i = match.start()
    # The first wrapper whose closing parenthesis is followed by .arg() is the one filled.
    for closing in range(1, openers + 1):
        match = re.compile(r"\s*(?:\)\s*){%d}" % closing).match(bare, end)
        if not match:
            return 0
        i = match.end()
        count = 0
        while True:
            call = re.compile(r"\s*\.arg\(").match(bare, i)
            if not call:
                break
            depth = 1
            i = call.end()
            while i < len(bare) and depth:
                depth += {"(": 1, ")": -1}.get(bare[i], 0)
                i += 1
            count += 1
        if count:
            return count
    return 0


def scan_sources(root):
    keys = {}
    filled = {}
    runtime_keys = []
    images = {}
    unresolved = []
    for path in source_files(root):
        with open(path, encoding="utf-8", errors="replace") as handle:
            text = handle.read()
        code, literals = strip_comments(text)
        if path.endswith(".ui"):
            # A designer string is one text as a whole, like a literal of the code.
            for match in UI_STRING_PATTERN.finditer(code):
                literals.append((match.start(1) - 1, match.group(1)))
        bare = blank_literals(code, literals)
        relative = os.path.relpath(path, root)
        # Keys outside literals (macros, identifiers), then in literals: a literal that is a key as a
        # whole is looked up as it stands, so its name part may hold any character ("K6311_UserPwderror!").
        for match in KEY_PATTERN.finditer(bare):
            keys.setdefault(match.group(0), []).append("%s:%d" % (relative, line_of(code, match.start())))
        for offset, literal in literals:
            where = "%s:%d" % (relative, line_of(code, offset))
            if WHOLE_KEY_PATTERN.match(literal):
                keys.setdefault(literal, []).append(where)
                # The text of a key filled by .arg() needs its place holders, else Qt leaves it unfilled.
                calls = arg_calls_after(bare, offset, offset + len(literal) + 2)
                if not calls and (enclosing_call(bare, offset) or "").split("::")[-1] in FILL_HELPERS:
                    calls = 1
                if calls:
                    filled.setdefault(literal, {})[where] = calls
            else:
                for match in KEY_PATTERN.finditer(literal):
                    keys.setdefault(match.group(0), []).append(where)
            if RUNTIME_KEY_PATTERN.match(literal):
                runtime_keys.append((where, literal))
            if literal in HELPER_PATTERNS:
                continue
            paths = resolve_literal(bare, offset, literal)
            if paths is None:
                continue
            for resource in paths:
                if resource == "" or PLACEHOLDER.search(resource):
                    unresolved.append((where, literal))
                else:
                    images.setdefault(normalise_resource(resource), []).append(where)
        for match in GET_ICON_CALL.finditer(code):
            where = "%s:%d" % (relative, line_of(code, match.start()))
            resource = ":res/%s/image/%s/%s" % (SKIN, match.group(1), match.group(2))
            images.setdefault(normalise_resource(resource), []).append(where)
    for path in style_files(root):
        with open(path, encoding="utf-8", errors="replace") as handle:
            text = handle.read()
        relative = os.path.relpath(path, root)
        for match in RESOURCE_PATTERN.finditer(text):
            where = "%s:%d" % (relative, line_of(text, match.start()))
            images.setdefault(normalise_resource(match.group(0)), []).append(where)
    return keys, runtime_keys, images, unresolved, filled


def read_lang(root):
    texts = {}
    duplicates = []
    with open(os.path.join(root, LANG_FILE), encoding="utf-8") as handle:
        for line in handle:
            stripped = line.strip()
            if not stripped or stripped.startswith("#") or "=" not in stripped:
                continue
            key, text = stripped.split("=", 1)
            key = key.strip()
            if key in texts:
                duplicates.append(key)
            texts[key] = text.strip()
    return texts, duplicates


def read_bundle(root):
    """Every path the bundle serves ("/res/..."), and files it names that don't exist."""
    qrc = os.path.join(root, QRC_FILE)
    base = os.path.dirname(qrc)
    served = set()
    absent = []
    for resource in ElementTree.parse(qrc).getroot().iter("qresource"):
        prefix = "/" + resource.get("prefix", "/").strip("/")
        for entry in resource.iter("file"):
            name = entry.get("alias") or entry.text.strip()
            served.add((prefix.rstrip("/") + "/" + name.lstrip("/")))
            if not os.path.isfile(os.path.join(base, entry.text.strip())):
                absent.append(entry.text.strip())
    return served, absent


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--where", action="store_true")
    options = parser.parse_args()
    root = os.path.abspath(options.root)

    keys, runtime_keys, images, unresolved, filled = scan_sources(root)
    texts, duplicates = read_lang(root)
    served, absent = read_bundle(root)

    missing_keys = sorted(key for key in keys if key not in texts or not texts[key])
    unfilled = []
    for key in sorted(filled):
        for where, calls in sorted(filled[key].items()):
            lacking = [n for n in range(1, calls + 1) if key in texts and "%%%d" % n not in texts[key]]
            if lacking:
                unfilled.append((key, where, lacking))
    missing_images = sorted(path for path in images if path not in served and path not in OPTIONAL_PICTURES)

    print("keys used: %d, with English text: %d, missing: %d" %
          (len(keys), len(keys) - len(missing_keys), len(missing_keys)))
    for key in missing_keys:
        print("  missing key %s%s" % (key, "  (" + ", ".join(keys[key]) + ")" if options.where else ""))
    for key, where, lacking in unfilled:
        print("  text of %s lacks %s, filled by .arg() at %s" % (key, ", ".join("%%%d" % n for n in lacking), where))
    for key in duplicates:
        print("  duplicate key in %s: %s" % (LANG_FILE, key))
    print("pictures named: %d, missing from the bundle: %d" % (len(images), len(missing_images)))
    for path in missing_images:
        print("  missing picture :%s%s" % (path, "  (" + ", ".join(images[path]) + ")" if options.where else ""))
    for name in absent:
        print("  bundle names a file that does not exist: %s" % name)
    # Built from run-time values: not checkable here.
    for path in OPTIONAL_PICTURES:
        if path in images and path not in served:
            print("  not checked (optional picture, left out of the default bundle): :%s" % path)
    for where, literal in runtime_keys:
        print("  not checked (key made at run time): \"%s\" at %s" % (literal, where))
    for where, literal in unresolved:
        print("  not checked (path made at run time): \"%s\" at %s" % (literal, where))

    failed = bool(missing_keys or missing_images or duplicates or absent or unfilled)
    return 1 if options.check and failed else 0


if __name__ == "__main__":
    sys.exit(main())
