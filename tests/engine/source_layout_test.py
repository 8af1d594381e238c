#!/usr/bin/env python3
"""The engine's files form layers: `includes` finds every include circle between its modules
(a header and its source file are one module); `constants` finds every named constant defined
in more than one file."""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"engine/([^"]+)\.h"', re.MULTILINE)
CONSTANT = re.compile(r'\bconstexpr\s+[\w:<>, ]+?\s(k[A-Z]\w*)\s*(?:=|\{)')


def modules(engine):
    """Each module (path without extension, relative to engine/) and the text of its files."""
    found = {}
    for path in sorted(engine.rglob('*')):
        if path.suffix in ('.h', '.cpp'):
            name = path.relative_to(engine).with_suffix('').as_posix()
            found.setdefault(name, []).append(path)
    return found


def circles(graph):
    """Every include circle, each as the modules along it."""
    found, state, trail = [], {}, []

    def visit(module):
        state[module] = 'open'
        trail.append(module)
        for used in sorted(graph[module]):
            if state.get(used) == 'open':
                found.append(trail[trail.index(used):] + [used])
            elif used not in state:
                visit(used)
        trail.pop()
        state[module] = 'done'

    for module in sorted(graph):
        if module not in state:
            visit(module)
    return found


def main(check, engine):
    files = modules(engine)
    graph = {}
    definitions = {}
    for module, paths in files.items():
        graph[module] = set()
        for path in paths:
            text = path.read_text()
            graph[module] |= {m for m in INCLUDE.findall(text) if m != module and m in files}
            for name in CONSTANT.findall(text):
                definitions.setdefault(name, []).append(path.relative_to(engine).as_posix())
    if check == 'includes':
        failures = [' -> '.join(c) for c in circles(graph)]
    else:
        failures = [f'{name} is defined in {", ".join(places)}'
                    for name, places in sorted(definitions.items()) if len(places) > 1]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[1] not in ('includes', 'constants'):
        sys.exit('usage: source_layout_test.py includes|constants ENGINE_DIR')
    sys.exit(main(sys.argv[1], Path(sys.argv[2])))
