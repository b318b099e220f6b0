#!/usr/bin/env python3
"""Checks a built APK without a device (scripts/android-check.sh runs it, on the real APK and
on broken ones). Prints one line per check, "ok   NAME" or "FAIL NAME: why", and exits with
the number failed.

  check_apk.py APK BUILD_WEB VERSION ANDROID_JAR
"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from apk_tool import page_files  # noqa: E402

PACKAGE = 'org.relicskirmish.RelicSkirmish'
OURS = 'L' + PACKAGE.replace('.', '/') + '/'
MIN_SDK, TARGET_SDK = 24, 36
PERMISSIONS = ['android.permission.VIBRATE']
# A rotation, a resize, a fold or a keyboard must not recreate the activity (and reload the
# page mid-level): orientation, screenSize, smallestScreenSize, screenLayout, density,
# keyboardHidden.
CONFIG_CHANGES = {'orientation': 0x80, 'screenSize': 0x400, 'smallestScreenSize': 0x800,
                  'screenLayout': 0x100, 'density': 0x1000, 'keyboardHidden': 0x20}
GUARDED = re.compile(r'^(?:\w*?)Api(\d+)$')


def run(*cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def last_line(code, out):
    lines = out.strip().splitlines()
    return lines[-1] if lines else f'exit status {code}'


class Checks:
    def __init__(self):
        self.failed = 0

    def __call__(self, name, fn):
        try:
            why = fn()
        except Exception as e:  # a parse that breaks on a broken input is that check failing
            why = f'{type(e).__name__}: {e}'
        if why:
            self.failed += 1
            print(f'FAIL {name}: {why}')
        else:
            print(f'ok   {name}')


def element_attrs(xmltree, element):
    """The attributes of each `element` in aapt's xmltree dump: a list of {name: raw value}."""
    found, current, depth = [], None, None
    for line in xmltree.splitlines():
        indent = len(line) - len(line.lstrip())
        s = line.strip()
        if s.startswith('E: '):
            if current is not None and indent <= depth:
                current = None
            if s.split()[1] == element:
                current, depth = {}, indent
                found.append(current)
        elif s.startswith('A: ') and current is not None and indent == depth + 2:
            m = re.match(r'A: (?:android:)?([\w]+)(?:\(0x[0-9a-f]+\))?=(.*)', s)
            if m:
                current[m.group(1)] = m.group(2)
    return found


def int_value(raw):
    m = re.match(r'\(type 0x1[0-2]\)0x([0-9a-f]+)', raw or '')
    return int(m.group(1), 16) if m else None


def main(apk, web, version, android_jar):
    check = Checks()
    _, badging = run('aapt', 'dump', 'badging', apk)
    _, xml = run('aapt', 'dump', 'xmltree', apk, 'AndroidManifest.xml')

    def signature():
        code, out = run('apksigner', 'verify', '--min-sdk-version', str(MIN_SDK), apk)
        return None if code == 0 else last_line(code, out)

    def alignment():
        code, out = run('zipalign', '-c', '-p', '4', apk)
        return None if code == 0 else last_line(code, out)

    def arsc_stored():
        with zipfile.ZipFile(apk) as z:
            i = z.getinfo('resources.arsc')
        return None if i.compress_type == zipfile.ZIP_STORED else 'resources.arsc is compressed'

    def package():
        m = re.search(r"^package: name='([^']*)'", badging, re.M)
        got = m and m.group(1)
        return None if got == PACKAGE else f'package {got!r}, not {PACKAGE}'

    def version_name():
        m = re.search(r"versionCode='(\d+)' versionName='([^']*)'", badging)
        if not m:
            return 'no version in the manifest'
        major, minor, patch = (int(x) for x in version.split('.'))
        code = major * 10000 + minor * 100 + patch
        if m.group(2) != version or int(m.group(1)) != code:
            return f'versionName {m.group(2)} code {m.group(1)}, not {version} code {code}'

    def sdk():
        lo = re.search(r"^sdkVersion:'(\d+)'", badging, re.M)
        hi = re.search(r"^targetSdkVersion:'(\d+)'", badging, re.M)
        got = (lo and int(lo.group(1)), hi and int(hi.group(1)))
        return None if got == (MIN_SDK, TARGET_SDK) else f'min {got[0]} target {got[1]}'

    def launcher():
        m = re.search(r"^launchable-activity: name='([^']*)'", badging, re.M)
        got = m and m.group(1)
        return None if got == PACKAGE + '.GameActivity' else f'launcher activity {got!r}'

    activities = element_attrs(xml, 'activity')

    def portrait():
        got = [int_value(a.get('screenOrientation')) for a in activities]
        return None if got == [1] else f'screenOrientation {got} (portrait is 1)'

    def permissions():
        got = sorted(re.findall(r"^uses-permission: name='([^']*)'", badging, re.M))
        return None if got == PERMISSIONS else f'permissions {got}, not {PERMISSIONS}'

    def gles():
        for f in element_attrs(xml, 'uses-feature'):
            if int_value(f.get('glEsVersion')) == 0x30000 and int_value(f.get('required')) != 0:
                return None
        return 'no required uses-feature glEsVersion 0x00030000'

    def config_changes():
        got = [int_value(a.get('configChanges')) or 0 for a in activities]
        missing = [n for n, bit in CONFIG_CHANGES.items() if not got or not got[0] & bit]
        return f'configChanges lacks {missing}' if missing else None

    def backup():
        apps = element_attrs(xml, 'application')
        if not apps or int_value(apps[0].get('allowBackup')) == 0:
            return 'allowBackup is not true'
        for rules in ('dataExtractionRules', 'fullBackupContent'):
            if rules not in apps[0]:
                return f'no {rules}'

    with tempfile.TemporaryDirectory() as tmp:
        with zipfile.ZipFile(apk) as z:
            z.extract('classes.dex', tmp)
        dex = os.path.join(tmp, 'classes.dex')

        def dex_valid():
            # The checksum, then a full read of every class (dexdump verifies the file's
            # structure before it dumps anything).
            code, out = run('dexdump', '-c', dex)
            if code != 0 or 'Checksum verified' not in out:
                return last_line(code, out)
            code, out = run('dexdump', '-d', dex)
            if code != 0 or 'Failure' in out or 'ERROR' in out:
                return 'dexdump could not read it: ' + last_line(code, out)

        def api_guard():
            return newer_api_outside_guards(dex, android_jar, os.path.join(tmp, 'smali'))

        def assets():
            return assets_differ(apk, web)

        for name, fn in [('signature (apksigner verify)', signature),
                         ('alignment (zipalign -c -p 4)', alignment),
                         ('resources.arsc stored', arsc_stored), ('package id', package),
                         ('versionName and versionCode', version_name),
                         ('min and target SDK', sdk), ('launcher activity', launcher),
                         ('portrait', portrait), ('permissions exactly VIBRATE', permissions),
                         ('GLES 3 required', gles), ('configChanges', config_changes),
                         ('backup rules', backup), ('dex valid (dexdump)', dex_valid),
                         ('no newer API outside its version guard', api_guard),
                         ('assets are the page\'s files, byte for byte', assets)]:
            check(name, fn)
    return check.failed


def newer_api_outside_guards(dex, android_jar, out):
    """Types absent from API 23's library appear only in classes named ...ApiNN (and their inner
    classes), and every method elsewhere that reaches an ...ApiNN class compares SDK_INT with
    NN. javac already keeps the newer members of older types out of the other classes: they
    are compiled against API 23's library alone."""
    code, text = run('baksmali', 'd', dex, '-o', out)
    if code != 0:
        return 'baksmali: ' + text.strip()
    with zipfile.ZipFile(android_jar) as z:
        known = {'L' + n[:-6] + ';' for n in z.namelist() if n.endswith('.class')}
    problems = []
    for root, _, files in os.walk(out):
        for f in files:
            with open(os.path.join(root, f), encoding='utf-8') as fh:
                smali = fh.read()
            cls = re.search(r'^\.class .*?(L[^;]+;)', smali, re.M).group(1)
            outer = cls[len(OURS):-1].split('$')[0] if cls.startswith(OURS) else ''
            guard = GUARDED.match(outer)
            if not guard:
                for t in sorted(set(re.findall(r'L[\w/$]+;', smali))):
                    if t.startswith(OURS) or t.startswith('Ldalvik/annotation/') or t in known:
                        continue
                    problems.append(f'{cls} names {t}, newer than API 23')
            for method in re.findall(r'^\.method (.*?)^\.end method', smali, re.M | re.S):
                for target, level in set(re.findall(
                        re.escape(OURS) + r'(\w*?Api(\d+))[$;]', method)):
                    if guard and target == outer:
                        continue
                    checked = 'Landroid/os/Build$VERSION;->SDK_INT:I' in method and re.search(
                        r'const(?:/4|/16)? v\d+, 0x%x\b' % int(level), method)
                    if not checked:
                        name = method.split('\n', 1)[0]
                        problems.append(f'{cls}->{name} reaches {target} without SDK_INT >= {level}')
    return '; '.join(problems[:6]) if problems else None


def assets_differ(apk, web):
    want = page_files(web)
    with zipfile.ZipFile(apk) as z:
        have = sorted(n[len('assets/'):] for n in z.namelist() if n.startswith('assets/'))
        if have != want:
            extra, missing = sorted(set(have) - set(want)), sorted(set(want) - set(have))
            return f'assets differ from the page\'s files: extra {extra}, missing {missing}'
        for name in want:
            with open(os.path.join(web, name), 'rb') as f:
                if z.read('assets/' + name) != f.read():
                    return f'assets/{name} differs from {web}/{name}'


if __name__ == '__main__':
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sys.exit(min(main(*sys.argv[1:]), 100))
