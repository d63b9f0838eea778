#!/usr/bin/env python3
"""Checks the client's include rules (docs/architecture.md, "Areas and their includes").

- The layer (cbb/) never includes the client (app/).
- app/jxc/base/ includes only base/.
- Every folder of app/jxc/ has a rank in the order of the areas that docs/architecture.md lists under
  "### The order of the areas"; an area includes only areas ranked below it or beside it, never above.
- No circle of includes joins areas (areas of one rank may include one another, but not both ways round).
- An area app/jxc/<area>/ includes base/, its own folder, the cell framework (cell/), and of any other area
  only the headers that area's readme.md lists under "## Services".
- Inside cell/, the generic rooms (panel, layout, media, ...) never include the cell kinds (live, playback,
  picture): a kind builds on the rooms, not the other way round.
- app/jxc/shell/ composes the areas and may include any of them.

Prints each include that breaks a rule and exits with 1; `--services` prints, per area, the headers other
areas include from it; `--graph` prints the areas each area includes.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SERVICE = re.compile(r'`([A-Za-z0-9_/]+\.h)`')
RANK_LINE = re.compile(r'^\s*\d+\.\s+(.*)$')
RANK_AREA = re.compile(r'`([A-Za-z0-9_]+)/?`')
ORDER_HEADING = '### the order of the areas'
SOURCE_SUFFIXES = ('.h', '.cpp')
FRAMEWORK = 'cell'
CELL_KINDS = ('live', 'playback', 'picture')
COMPOSITION_ROOT = 'shell'
BASE = 'base'


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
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


def ranks(architecture):
    """Area -> rank (1 at the bottom) from the numbered list under "### The order of the areas"."""
    order = {}
    if not os.path.exists(architecture):
        return order
    in_section = False
    rank = 0
    with open(architecture, encoding='utf-8') as f:
        for line in f:
            if line.startswith('#'):
                in_section = line.strip().lower() == ORDER_HEADING
                continue
            match = RANK_LINE.match(line) if in_section else None
            if match:
                rank += 1
                for area in RANK_AREA.findall(match.group(1)):
                    order[area] = rank
    return order


def circles(graph):
    """The strongly connected parts of more than one area (Tarjan), each sorted, in a stable order."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            part = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                part.append(top)
                if top == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(found)


def main(argv):
    repo = os.path.abspath(argv[1] if len(argv) > 1 and not argv[1].startswith('--') else
                           os.path.join(os.path.dirname(__file__), '..', '..'))
    jxc = os.path.join(repo, 'app', 'jxc')
    areas = sorted(d for d in os.listdir(jxc) if os.path.isdir(os.path.join(jxc, d)))
    exported = {area: services(os.path.join(jxc, area)) for area in areas}
    order = ranks(os.path.join(repo, 'docs', 'architecture.md'))
    broken = []
    used = {}
    # area -> included area -> the first include that makes the edge
    graph = {area: {} for area in areas}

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
        if area not in order:
            broken.append(f'app/jxc/{area}/: no rank in the order of the areas (docs/architecture.md)')

    for area in areas:
        for path in sources(os.path.join(jxc, area)):
            rel = os.path.relpath(path, repo)
            room = os.path.relpath(path, os.path.join(jxc, area)).split(os.sep)[0]
            for header in includes(path):
                parts = header.split('/')
                target = parts[0]
                if (area == FRAMEWORK and target == FRAMEWORK and room not in CELL_KINDS and len(parts) > 2 and
                        parts[1] in CELL_KINDS):
                    broken.append(f'{rel}: the cell room {room}/ includes the cell kind {parts[1]}/: "{header}"')
                if target not in areas or target == area:
                    continue
                graph[area].setdefault(target, f'{rel}: "{header}"')
                if area == COMPOSITION_ROOT:
                    continue
                if area == BASE:
                    broken.append(f'{rel}: base includes an area: "{header}"')
                    continue
                if target == COMPOSITION_ROOT:
                    broken.append(f'{rel}: an area includes the shell: "{header}"')
                    continue
                if area in order and target in order and order[target] > order[area]:
                    broken.append(f'{rel}: "{header}" runs up the order of the areas ({area}/ is below {target}/)')
                if target in (BASE, FRAMEWORK):
                    continue
                if header in exported[target]:
                    used.setdefault(target, set()).add(header)
                else:
                    broken.append(f'{rel}: "{header}" is not among the services of {target}/ (its readme.md)')

    for part in circles(graph):
        members = set(part)
        edges = [graph[a][b] for a in part for b in sorted(graph[a]) if b in members]
        broken.append(f'a circle of includes joins {", ".join(a + "/" for a in part)}: ' + '; '.join(edges))

    if '--services' in argv:
        for target in sorted(used):
            print(target + ': ' + ' '.join(sorted(used[target])))
    if '--graph' in argv:
        for area in areas:
            print(f'{order.get(area, "?")} {area}: ' + ' '.join(sorted(graph[area])))
    for line in broken:
        print(line)
    if broken:
        print(f'{len(broken)} include(s) break the rules')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
