#!/usr/bin/env python3
"""Checks the client's include rules (docs/architecture.md, "Areas and their includes").

- The layer (cbb/) never includes the client (app/).
- app/jxc/base/ includes only base/.
- An area app/jxc/<area>/ includes base/, its own folder, the cell framework (cell/), and of any other area
  only the headers that area's readme.md lists under "## Services".
- app/jxc/shell/ composes the areas and may include any of them.

Prints each include that breaks a rule and exits with 1; `--services` prints, per area, the headers other
areas include from it.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SERVICE = re.compile(r'`([A-Za-z0-9_/]+\.h)`')
SOURCE_SUFFIXES = ('.h', '.cpp')
FRAMEWORK = 'cell'
COMPOSITION_ROOT = 'shell'
BASE = 'base'


def sources(root):
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def includes(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return INCLUDE.findall(f.read())


def services(area_dir):
    """Headers of an area that others may include: those its readme lists under "## Services"."""
    readme = os.path.join(area_dir, 'readme.md')
    if not os.path.exists(readme):
        return set()
    listed = set()
    in_section = False
    with open(readme, encoding='utf-8') as f:
        for line in f:
            if line.startswith('## '):
                in_section = line.strip().lower() == '## services'
            elif in_section:
                listed.update(SERVICE.findall(line))
    return listed


def main(argv):
    repo = os.path.abspath(argv[1] if len(argv) > 1 and not argv[1].startswith('--') else
                           os.path.join(os.path.dirname(__file__), '..', '..'))
    jxc = os.path.join(repo, 'app', 'jxc')
    areas = sorted(d for d in os.listdir(jxc) if os.path.isdir(os.path.join(jxc, d)))
    exported = {area: services(os.path.join(jxc, area)) for area in areas}
    broken = []
    used = {}

    layer_roots = [os.path.join(repo, 'cbb', 'inc', 'core')] + [
        os.path.join(repo, 'cbb', 'src', lib) for lib in os.listdir(os.path.join(repo, 'cbb', 'src'))]
    for path in sources(os.path.join(repo, 'cbb')):
        for header in includes(path):
            # The libraries have folders of their own whose names an area may share.
            local = [os.path.dirname(path)] + layer_roots
            if any(os.path.exists(os.path.join(root, header)) for root in local):
                continue
            if os.path.exists(os.path.join(jxc, header)):
                broken.append(f'{os.path.relpath(path, repo)}: the layer includes the client: "{header}"')

    for area in areas:
        for path in sources(os.path.join(jxc, area)):
            rel = os.path.relpath(path, repo)
            for header in includes(path):
                target = header.split('/')[0]
                if target not in areas or target == area or area == COMPOSITION_ROOT:
                    continue
                if area == BASE:
                    broken.append(f'{rel}: base includes an area: "{header}"')
                elif target == COMPOSITION_ROOT:
                    broken.append(f'{rel}: an area includes the shell: "{header}"')
                elif target in (BASE, FRAMEWORK):
                    continue
                elif header in exported[target]:
                    used.setdefault(target, set()).add(header)
                else:
                    broken.append(f'{rel}: "{header}" is not among the services of {target}/ (its readme.md)')

    if '--services' in argv:
        for target in sorted(used):
            print(target + ': ' + ' '.join(sorted(used[target])))
    for line in broken:
        print(line)
    if broken:
        print(f'{len(broken)} include(s) break the rules')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
