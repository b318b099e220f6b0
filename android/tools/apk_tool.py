#!/usr/bin/env python3
"""The APK's own steps that Debian's tools do not take (scripts/android.sh, android-check.sh).

  apk_tool.py page-files BUILD_WEB          the files the page loads, one a line
  apk_tool.py colors BUILD_WEB OUT.xml      the game's colours as Android resources
  apk_tool.py assemble BASE.apk DEX BUILD_WEB OUT.apk
                                            the unsigned package: aapt2's output, the dex and
                                            the page's files, in a fixed order and date
"""
import json
import os
import re
import sys
import zipfile

# The names a page file may give another by: a plain name with one of the served extensions.
NAME = re.compile(r"""["'(/]([A-Za-z0-9_][A-Za-z0-9_.-]*\.(?:html|js|wasm|data|png|webmanifest|json))\b""")
TEXT = ('.html', '.js', '.webmanifest', '.json')
# The app never registers the service worker: the package is the offline copy.
NOT_IN_APP = {'sw.js'}


def page_files(web):
    """Every file the page loads, found by following the names each loaded file gives, from
    index.html on. Only files that exist in the build count (a name in the program's loader
    for a file this build does not make is not loaded); copies a server picks by encoding
    (.gz, .br) are never named and never included."""
    found, todo = set(), ['index.html']
    while todo:
        name = todo.pop()
        if name in found or name in NOT_IN_APP or not os.path.isfile(os.path.join(web, name)):
            continue
        found.add(name)
        if name.endswith(TEXT):
            with open(os.path.join(web, name), encoding='utf-8', errors='replace') as f:
                todo.extend(NAME.findall(f.read()))
    if 'index.html' not in found:
        sys.exit(f'apk_tool: {web} has no index.html: build the browser version first')
    return sorted(found)


def colors(web, out):
    with open(os.path.join(web, 'manifest.webmanifest'), encoding='utf-8') as f:
        m = json.load(f)
    with open(out, 'w', encoding='utf-8') as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!-- From the browser build\'s manifest:'
                ' the game\'s palette. -->\n<resources>\n'
                f'  <color name="theme">{m["theme_color"]}</color>\n'
                f'  <color name="background">{m["background_color"]}</color>\n</resources>\n')


# A fixed date for every entry, so that two builds of one tree are the same bytes.
DATE = (2020, 1, 1, 0, 0, 0)
# Already compressed, or read in place by the system: stored as they are.
STORED = ('.png', '.arsc')


def add(z, name, data):
    info = zipfile.ZipInfo(name, DATE)
    info.external_attr = 0o644 << 16
    info.create_system = 0
    if name.endswith(STORED):
        info.compress_type = zipfile.ZIP_STORED
        z.writestr(info, data)
    else:
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data, compresslevel=9)


def assemble(base, dex, web, out):
    with zipfile.ZipFile(base) as b:
        entries = {i.filename: b.read(i) for i in b.infolist() if not i.is_dir()}
    with zipfile.ZipFile(out, 'w') as z:
        add(z, 'AndroidManifest.xml', entries.pop('AndroidManifest.xml'))
        with open(dex, 'rb') as f:
            add(z, 'classes.dex', f.read())
        for name in sorted(entries):
            add(z, name, entries[name])
        for name in page_files(web):
            with open(os.path.join(web, name), 'rb') as f:
                add(z, 'assets/' + name, f.read())


def main(argv):
    if len(argv) >= 2 and argv[0] == 'page-files':
        print('\n'.join(page_files(argv[1])))
    elif len(argv) == 3 and argv[0] == 'colors':
        colors(argv[1], argv[2])
    elif len(argv) == 5 and argv[0] == 'assemble':
        assemble(*argv[1:])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv[1:])
