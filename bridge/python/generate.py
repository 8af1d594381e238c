#!/usr/bin/env python3
"""Reads the bridge's entry points and writes what is derived from them.

The forwarding rows come from quillon_forwarding.h, the hand-written entry points and the
bridge's callback types from quillon.h, Chipmunk's callback types and the collision handler's
fields from Chipmunk's headers. From those one model it writes the ctypes signatures of the
Python package, the signatures of the JavaScript module for the WebAssembly build (and the
list of that build's exports), or the API reference, so none can drift from the library.

The checks before a call, in Python and in JavaScript alike, come from checks.txt beside this
file.

    generate.py python OUTPUT --bridge DIR --chipmunk DIR --records FILE
    generate.py js OUTPUT --bridge DIR --chipmunk DIR --records FILE
    generate.py js-exports OUTPUT --bridge DIR --chipmunk DIR --records FILE
    generate.py docs OUTPUT --bridge DIR --chipmunk DIR --records FILE
"""
import argparse
import json
import fnmatch
import os
import re
import sys
from dataclasses import dataclass, field

# Chipmunk's and C's scalar types as ctypes has them (chipmunk_types.h on x86-64 Linux).
SCALARS = {
    "void": "None",
    "int": "c_int",
    "unsigned int": "c_uint",
    "unsigned long": "c_ulong",
    "int32_t": "c_int32",
    "intptr_t": "c_ssize_t",
    "uintptr_t": "c_size_t",
    "size_t": "c_size_t",
    "double": "c_double",
    "cpFloat": "c_double",
    "cpBool": "c_ubyte",
    "cpHashValue": "c_size_t",
    "cpCollisionID": "c_uint32",
    "cpCollisionType": "c_size_t",
    "cpGroup": "c_size_t",
    "cpBitmask": "c_uint",
    "cpTimestamp": "c_uint",
    "cpDataPointer": "c_void_p",
    "cpBodyType": "c_uint",  # an enum without negative values: unsigned in GCC
}

# Structs whose fields are read from Chipmunk's headers because they hold callbacks.
HEADER_STRUCTS = ("cpCollisionHandler",)


@dataclass
class Param:
    ctype: str
    name: str
    by_pointer: bool = False  # a record the bridge takes by pointer and hands on as a copy


@dataclass
class Entry:
    name: str
    result: str
    params: list
    section: str
    forwards_to: str = ""
    comment: str = ""
    record_result: str = ""  # the record written through the leading `out`

    def c_signature(self):
        arguments = ", ".join(f"{p.ctype} {p.name}".replace("* ", "*") for p in self.params)
        return f"{self.result} {self.name}({arguments or 'void'})".replace("* ", "*")


@dataclass
class Callback:
    name: str
    result: str
    params: list


@dataclass
class Model:
    entries: list = field(default_factory=list)
    callbacks: dict = field(default_factory=dict)
    structs: dict = field(default_factory=dict)
    records: list = field(default_factory=list)


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def split_top_level(text):
    """Splits at the commas outside parentheses."""
    parts, depth, current = [], 0, ""
    for char in text:
        if char == "," and depth == 0:
            parts.append(current)
            current = ""
            continue
        depth += {"(": 1, ")": -1}.get(char, 0)
        current += char
    if current.strip():
        parts.append(current)
    return [part.strip() for part in parts]


def normal_type(text):
    text = re.sub(r"\s+", " ", text.replace("*", " * ")).strip()
    return text.replace("* *", "**")


def parse_declarator(text):
    """'const cpVect *verts' -> Param('const cpVect *', 'verts')."""
    match = re.fullmatch(r"(.*?)(\w+)", text.strip(), flags=re.S)
    return Param(normal_type(match.group(1)), match.group(2))


def parse_params(text):
    text = text.strip()
    if text in ("", "void"):
        return []
    return [parse_declarator(part) for part in split_top_level(text)]


ROW = re.compile(r"^QW_FORWARD\((STDCALL|CDECL), (.*?), (\w+), \((.*)\)\)\s*$")


def parse_rows(path):
    entries, section = [], ""
    with open(path) as table:
        for line in table:
            heading = re.fullmatch(r"/\* (.*) \*/\s*", line)
            if heading:
                section = heading.group(1)
            row = ROW.match(line)
            if not row:
                continue
            _, result, name, parameters = row.groups()
            params = []
            record = ""
            if result == "VOID":
                c_result = "void"
            elif result.startswith("VALUE("):
                c_result = normal_type(result[6:-1])
            else:
                record = result[7:-1]
                c_result = f"{record} *"
                params.append(Param(f"{record} *", "out"))
            for item in split_top_level(parameters):
                if item == "QW_NONE":
                    continue
                kind, inner = re.fullmatch(r"QW_(VAL|REC)\((.*)\)", item).groups()
                ctype, pname = (part.strip() for part in inner.rsplit(",", 1))
                if kind == "REC":
                    params.append(Param(f"const {ctype} *", pname, by_pointer=True))
                else:
                    params.append(Param(normal_type(ctype), pname))
            entries.append(Entry(f"cpw{name}", c_result, params, section,
                                 forwards_to=f"cp{name}", record_result=record))
    return entries


DECLARATION = re.compile(
    r"(?:/\*((?:(?!\*/).)*)\*/\s*)?"
    r"QUILLON_API\s+([^;(){}#]+?)\s*QUILLON_(?:STDCALL|CDECL)\s+(\w+)\s*\(([^)]*)\)\s*;",
    flags=re.S)
SECTION = re.compile(r"/\* ---- (.*?) -+ \*/")


def comment_text(raw):
    lines = [re.sub(r"^\s*\*?\s?", "", line) for line in raw.strip().splitlines()]
    return " ".join(line.strip() for line in lines if line.strip())


def parse_hand_written(path):
    """The entry points declared one by one in quillon.h, before the forwarding family."""
    with open(path) as header:
        text = header.read()
    text = text[:text.index('#include "quillon_forwarding.h"')]
    sections = [(match.start(), match.group(1)) for match in SECTION.finditer(text)]
    entries = []
    for match in DECLARATION.finditer(text):
        raw_comment, result, name, parameters = match.groups()
        section = [title for start, title in sections if start < match.start()][-1]
        params = parse_params(parameters)
        record = ""
        if params and params[0].name == "out" and normal_type(result) == params[0].ctype:
            record = params[0].ctype.rstrip(" *")
        entries.append(Entry(name, normal_type(result), params, section,
                             comment=comment_text(raw_comment or ""), record_result=record))
    return entries


TYPEDEF = re.compile(r"typedef\s+([^;(){}]+?)\s*\(\s*(?:QUILLON_\w+\s*)?\*\s*(\w+)\s*\)"
                     r"\s*\(([^;]*?)\)\s*;", flags=re.S)


def parse_callbacks(paths):
    callbacks = {}
    for path in paths:
        with open(path) as header:
            text = strip_comments(header.read())
        for result, name, parameters in TYPEDEF.findall(text):
            callbacks[name] = Callback(name, normal_type(result), parse_params(parameters))
    return callbacks


def parse_struct(paths, name):
    for path in paths:
        with open(path) as header:
            text = strip_comments(header.read())
        match = re.search(r"struct\s+%s\s*\{(.*?)\};" % name, text, flags=re.S)
        if match:
            fields = [parse_declarator(line.replace("const ", ""))
                      for line in match.group(1).split(";") if line.strip()]
            return fields
    sys.exit(f"generate.py: struct {name} not found")


def read_model(args):
    chipmunk = sorted(os.path.join(args.chipmunk, name) for name in os.listdir(args.chipmunk)
                      if name.endswith(".h"))
    header = os.path.join(args.bridge, "quillon.h")
    model = Model()
    model.entries = parse_hand_written(header) + parse_rows(
        os.path.join(args.bridge, "quillon_forwarding.h"))
    model.callbacks = parse_callbacks(chipmunk + [header])
    model.structs = {name: parse_struct(chipmunk, name) for name in HEADER_STRUCTS}
    with open(args.records) as records:
        model.records = re.findall(r"^class (\w+)\(Structure\)", records.read(), flags=re.M)
    return model


# ---- The checks before a call ---------------------------------------------------------

CHECKS_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "checks.txt")

# Rules without an argument, and those whose argument names a parameter or an entry point.
PLAIN_RULES = ("finite", ">0", ">=0", "unlocked", "space-unlocked", "in-no-space",
               "in-a-space", "dynamic", "static", "sleep-enabled", "sleeping", "closed",
               "wound-forward", "reweighs", "weighed", "may-be-none")
ARGUMENT_RULES = ("at-most", "one-of", "len", "below", "in", "not-static-of", "is", "shape")
SHAPE_CLASSES = ("circle", "segment", "poly")


def check_rule(rule, entry, parameters, names, where):
    """Stops the generator at a rule it does not know or whose argument names nothing."""
    if rule in PLAIN_RULES:
        return
    kind, _, argument = rule.partition(":")
    known = {
        "at-most": lambda: argument.isdigit(),
        "one-of": lambda: all(part.isdigit() for part in argument.split("|")),
        "len": lambda: argument in parameters,
        "in": lambda: argument in parameters,
        "not-static-of": lambda: argument in parameters,
        "below": lambda: argument in names,
        "is": lambda: f"cpwConstraintIs{argument}" in names,
        "shape": lambda: argument in SHAPE_CLASSES,
    }
    if kind not in ARGUMENT_RULES or not known[kind]():
        sys.exit(f"{where}: rule '{rule}' does not apply to {entry.name}")


def read_checks(model, path=CHECKS_TABLE):
    """{entry point: [(parameter's index, name, (rule, ...)), ...]} from the table."""
    entries = {entry.name: entry for entry in model.entries}
    checks = {}
    with open(path) as table:
        for number, line in enumerate(table, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            where = f"{path}:{number}"
            pattern, parameter, rules = line.split()
            matched = [name for name in entries if fnmatch.fnmatchcase(name, pattern)]
            if not matched:
                sys.exit(f"{where}: no entry point matches {pattern}")
            for name in matched:
                entry = entries[name]
                parameters = [param.name for param in entry.params]
                if parameter not in parameters:
                    sys.exit(f"{where}: {name} has no parameter {parameter}")
                for rule in rules.split(","):
                    check_rule(rule, entry, parameters, entries, where)
                checks.setdefault(name, []).append(
                    (parameters.index(parameter), parameter, tuple(rules.split(","))))
    return checks


# ---- The ctypes signatures -------------------------------------------------------------


def base_type(ctype):
    """'const cpVect *' -> 'cpVect'."""
    return " ".join(word for word in ctype.replace("*", " ").split()
                    if word not in ("const", "struct"))


class Types:
    """Turns C types into ctypes expressions, noting the opaque types and callbacks met."""

    def __init__(self, model):
        self.model = model
        self.opaque = []
        self.callbacks = []
        self.left_out = []

    def record_returning(self, name):
        callback = self.model.callbacks[name]
        return callback.result.rstrip(" *") in self.model.records and "*" not in callback.result

    def callback(self, name):
        if name in self.callbacks or name in self.left_out:
            return
        if self.record_returning(name):
            self.left_out.append(name)
            return
        for param in self.model.callbacks[name].params:
            self.expression(param.ctype)
        self.expression(self.model.callbacks[name].result)
        self.callbacks.append(name)

    def expression(self, ctype):
        stars = ctype.count("*")
        base = base_type(ctype)
        if base in self.model.callbacks:
            self.callback(base)
            text = "c_void_p" if base in self.left_out else base
        elif base == "void" and stars:
            stars -= 1
            text = "c_void_p"
        elif base in SCALARS:
            text = SCALARS[base]
        elif base in self.model.records or base in self.model.structs:
            text = base
        elif stars:
            if base not in self.opaque:
                self.opaque.append(base)
            text = base
        else:
            sys.exit(f"generate.py: no ctypes type for '{ctype}'")
        for _ in range(stars):
            text = f"POINTER({text})"
        return text


def ctypes_of(model):
    """The ctypes types of every entry point: {name: (restype, argtypes)}, and the types met."""
    types = Types(model)
    for fields in model.structs.values():
        for param in fields:
            types.expression(param.ctype)
    signatures = {entry.name: (types.expression(entry.result),
                               [types.expression(param.ctype) for param in entry.params])
                  for entry in model.entries}
    return signatures, types


def write_python(model, out):
    signatures, types = ctypes_of(model)
    rows = []
    for entry in model.entries:
        restype, argtypes = signatures[entry.name]
        names = tuple(param.name for param in entry.params)
        argument_tuple = ", ".join(argtypes) + ("," if len(argtypes) == 1 else "")
        roles = ""
        records = tuple(param.name for param in entry.params if param.by_pointer)
        callbacks = tuple(param.name for param in entry.params
                          if base_type(param.ctype) in model.callbacks)
        if records:
            roles += f",\n          records={records!r}"
        if callbacks:
            roles += f",\n          callbacks={callbacks!r}"
        rows.append(f"    Entry({entry.name!r}, {restype}, ({argument_tuple}),"
                    f"\n          {names!r},\n          {entry.c_signature()!r}{roles}),")
    lines = [
        "# Generated by bridge/python/generate.py from quillon.h, quillon_forwarding.h and",
        "# Chipmunk's headers. Do not edit: rebuild.",
        "from collections import namedtuple",
        "from ctypes import (CFUNCTYPE, POINTER, Structure, c_double, c_int, c_int32,",
        "                    c_size_t, c_ssize_t, c_ubyte, c_uint, c_uint32, c_ulong, c_void_p)",
        "",
        "from . import _records",
        "from ._records import *  # noqa: F401,F403",
        "",
        "# Types the bridge hands over only by pointer.",
    ]
    for name in sorted(types.opaque):
        lines += [f"class {name}(Structure):", "    pass", ""]
    lines += ["", "# Callback types, under Chipmunk's and the bridge's typedef names."]
    for name in types.callbacks:
        callback = model.callbacks[name]
        arguments = [types.expression(callback.result)] + [
            types.expression(param.ctype) for param in callback.params]
        lines.append(f"{name} = CFUNCTYPE({', '.join(arguments)})")
    lines.append(f"CALLBACK_TYPES = ({''.join(name + ', ' for name in types.callbacks)})")
    lines += [
        "",
        "# ctypes cannot make a callback whose result is a record: these are passed as raw",
        "# function addresses (c_void_p) and have no Python type.",
        f"LEFT_OUT_CALLBACKS = {tuple(types.left_out)!r}",
        "",
        "# Structs read from Chipmunk's headers.",
    ]
    for name, fields in model.structs.items():
        lines.append(f"class {name}(Structure):")
        lines.append("    _fields_ = [")
        for param in fields:
            lines.append(f"        ({param.name!r}, {types.expression(param.ctype)}),")
        lines.append("    ]")
    lines += [
        "",
        "# Every entry point: name, result, parameter types and names, C signature, and the",
        "# parameters that are records taken by pointer and those of a callback type.",
        "Entry = namedtuple('Entry', 'name restype argtypes params signature records callbacks',",
        "                   defaults=((), ()))",
        "ENTRY_POINTS = (",
    ] + rows + [")", ""]
    lines += [
        "# The checks before a call (checks.txt): {entry point: ((parameter's index, name,",
        "# rules), ...)}.",
        "CHECKS = {",
    ]
    for name, checks in read_checks(model).items():
        lines.append(f"    {name!r}: {tuple(checks)!r},")
    lines += ["}", ""]
    exported = sorted(types.opaque) + types.callbacks + list(model.structs) + [
        "CALLBACK_TYPES", "LEFT_OUT_CALLBACKS", "Entry", "ENTRY_POINTS", "CHECKS"]
    lines += ["# What `from ._signatures import *` gives the package.",
              "__all__ = _records.__all__ + ["]
    lines += [f"    {name!r}," for name in exported] + ["]", ""]
    out.write("\n".join(lines))


# ---- The JavaScript signatures (WebAssembly, 32-bit pointers) ------------------------------

# The scalar types as the wasm32 build passes them: i32 and u32 are 32-bit integers (pointers'
# width), u8 is cpBool, u64 the 64-bit hash values the web build uses, f64 a double.
JS_SCALARS = {
    "int": "i32", "int32_t": "i32", "intptr_t": "i32",
    "unsigned int": "u32", "unsigned long": "u32", "uintptr_t": "u32", "size_t": "u32",
    "cpCollisionID": "u32", "cpCollisionType": "u32", "cpGroup": "u32", "cpBitmask": "u32",
    "cpTimestamp": "u32", "cpBodyType": "u32",
    "cpBool": "u8", "cpHashValue": "u64", "double": "f64", "cpFloat": "f64", "cpDataPointer": "ptr",
}
# Structs C hands out by pointer and goes on using: the module shows them as live views.
JS_VIEWS = ("PhysicsObject",) + HEADER_STRUCTS


def js_type(model, types, ctype, by_pointer=False, out=False):
    """A parameter's or result's kind in the JavaScript module: a scalar, 'void', 'ptr' (an
    address), 'obj:T' (a handle), 'rec:T' (a record copied in, or out through `out`),
    'recs:T' (a pointer to records: an array, or one record read back after the call),
    'view:T', 'fn:T' (a callback) or 'rawfn' (a function address only)."""
    stars = ctype.count("*")
    base = base_type(ctype)
    if base in model.callbacks:
        types.expression(ctype)
        return "rawfn" if base in types.left_out else f"fn:{base}"
    if base == "void":
        return "ptr" if stars else "void"
    if stars == 0:
        if base in JS_SCALARS:
            return JS_SCALARS[base]
        return f"rec:{base}"  # a struct by value: wasm passes the address of a copy
    if stars == 1 and base in JS_VIEWS:
        return f"view:{base}"
    if stars == 1 and base in model.records:
        if base in types.opaque or base in ("cpBody", "cpShape"):
            return f"obj:{base}"
        return f"rec:{base}" if by_pointer or out else f"recs:{base}"
    if stars == 1 and base not in JS_SCALARS:
        types.expression(ctype)
        return f"obj:{base}"
    return "ptr"


def js_entry(model, types, entry):
    params = [[p.name, js_type(model, types, p.ctype, p.by_pointer,
                               p.name == "out" and base_type(p.ctype) in model.records)]
              for p in entry.params]
    return {"name": entry.name, "result": js_type(model, types, entry.result),
            "params": params, "signature": entry.c_signature()}


def js_signatures(model):
    types = ctypes_of(model)[1]
    entries = [js_entry(model, types, entry) for entry in model.entries]
    callbacks = {}
    for name in types.callbacks:
        callback = model.callbacks[name]
        callbacks[name] = {"result": js_type(model, types, callback.result),
                           "params": [js_type(model, types, p.ctype) for p in callback.params]}
    structs = {name: [[p.name, js_type(model, types, p.ctype)] for p in fields]
               for name, fields in model.structs.items()}
    return entries, callbacks, structs, types


def js_value(value):
    return json.dumps(value, separators=(", ", ": "))


def write_js(model, out):
    entries, callbacks, structs, types = js_signatures(model)
    lines = [
        "// Generated by bridge/python/generate.py from quillon.h, quillon_forwarding.h and",
        "// Chipmunk's headers. Do not edit: rebuild.",
        "// Kinds: i32 u32 u8 u64 f64 void ptr obj:T rec:T recs:T view:T fn:T rawfn",
        "// (generate.py's js_type says what each means).",
        "",
        "// Types the bridge hands over only by pointer.",
        f"export const OBJECTS = {js_value(sorted(types.opaque))};",
        "",
        "// Callback types, under Chipmunk's and the bridge's typedef names.",
        "export const CALLBACKS = {",
    ]
    lines += [f"  {name}: {js_value(callback)}," for name, callback in callbacks.items()]
    lines += [
        "};",
        "",
        "// Callbacks whose result is a record: taken as a function address only.",
        f"export const LEFT_OUT_CALLBACKS = {js_value(types.left_out)};",
        "",
        "// Structs read from Chipmunk's headers.",
        "export const STRUCTS = {",
    ]
    lines += [f"  {name}: {js_value(fields)}," for name, fields in structs.items()]
    lines += ["};", "", "// Every entry point: name, result, parameters and C signature.",
              "export const ENTRY_POINTS = ["]
    lines += [f"  {js_value(entry)}," for entry in entries]
    lines += ["];", "", "// The checks before a call (checks.txt): {entry point: [[parameter's",
              "// index, name, [rules]], ...]}.", "export const CHECKS = {"]
    for name, checks in read_checks(model).items():
        rows = [[index, parameter, list(rules)] for index, parameter, rules in checks]
        lines.append(f"  {name}: {js_value(rows)},")
    lines += ["};", ""]
    out.write("\n".join(lines))


def write_js_exports(model, out):
    """emscripten's EXPORTED_FUNCTIONS for the module: every entry point, and the allocator."""
    names = [f"_{entry.name}" for entry in model.entries] + ["_malloc", "_free"]
    out.write(json.dumps(names) + "\n")


def js_call(model, types, entry):
    """How the JavaScript module's function reads: its arguments and what it returns."""
    js = js_entry(model, types, entry)
    taken = [name for name, kind in js["params"] if not (name == "out" and kind.startswith("rec:"))]
    outs = [kind[4:] for name, kind in js["params"] if name == "out" and kind.startswith("rec:")]
    result = js["result"]
    if outs and entry.record_result:
        returned = outs[0]
    elif outs:
        returned = f"[{js_result_name(result)}, {outs[0]}]"
    else:
        returned = js_result_name(result)
    return f"{entry.name}({', '.join(taken)}) → {returned}"


def js_result_name(kind):
    if kind == "void":
        return "undefined"
    if kind == "u64":
        return "BigInt"
    if kind in ("i32", "u32", "u8", "f64"):
        return "Number"
    if kind.startswith(("obj:", "view:")):
        return kind.split(":")[1]
    return "address"


# ---- The API reference -----------------------------------------------------------------


def travel(entry):
    """How the records of an entry point travel, in a few words."""
    notes = []
    by_pointer = [p.name for p in entry.params if p.by_pointer]
    if by_pointer:
        notes.append("in by pointer: " + ", ".join(f"`{name}`" for name in by_pointer))
    if entry.record_result:
        notes.append(f"`{entry.record_result}` result through `out`, which is returned")
    return "; ".join(notes) or "—"


def write_docs(model, out):
    types = ctypes_of(model)[1]
    hand_written = [entry for entry in model.entries if not entry.forwards_to]
    forwarding = [entry for entry in model.entries if entry.forwards_to]
    taken = {p.ctype.split()[1] for entry in forwarding for p in entry.params if p.by_pointer}
    written = {entry.record_result for entry in forwarding if entry.record_result}

    def names(types):
        return ", ".join(f"`{name}`" for name in sorted(types))

    lines = [
        "# libquillon.so API reference",
        "",
        "Generated by `bridge/python/generate.py docs` from `bridge/quillon.h` and",
        "`bridge/quillon_forwarding.h`; a test fails when this copy differs from what the",
        "generator makes. Do not edit by hand: `cmake --build build --target api-docs`.",
        "",
        f"The library exports {len(model.entries)} entry points: {len(hand_written)} of the "
        f"bridge's own and {len(forwarding)} that forward to Chipmunk2D.",
        "",
        "How records travel:",
        "",
        f"- a record parameter ({names(taken)}) is taken as a pointer to the caller's copy",
        "  and handed to Chipmunk by value;",
        f"- a record result ({names(written)}) is written through a",
        "  leading `out` pointer, which the entry point also returns; `out` may be one of",
        "  the inputs;",
        "- `cpBool` is one byte, 0 or 1; everything else passes as it is.",
        "",
        "In Python (`import quillon`) every entry point is a function of the same name that",
        "takes no `out` argument and returns the record instead (a leading `out`: the record;",
        "a later one: the result and the record). It takes exactly the other parameters and",
        "refuses `None` for a record or for a callback that C calls (`TypeError`); README's",
        "Python section says where `None` means no callback and how an exception raised in a",
        "callback comes out, and what else the functions refuse before C sees it (the rows",
        "of `bridge/python/checks.txt`, integers outside their C type, freed handles).",
        "`quillon.lib` is the library with the signatures below. ctypes",
        "cannot make a callback whose result is a record, so parameters of these callback",
        "types take a raw function address in Python: "
        + ", ".join(f"`{name}`" for name in types.left_out) + ".",
        "",
        "In JavaScript (`quillon.mjs` of the web build, README's JavaScript section) the same",
        "functions take the same arguments and return the same results, as the JavaScript",
        "column shows: records as plain objects with the C fields, handles as addresses",
        "(`null` for none), `PhysicsObject` and `cpCollisionHandler` as live views, callbacks as",
        "functions, `cpHashValue` as a BigInt; the same rows of `checks.txt` refuse input.",
        "",
        "## The bridge's own entry points",
        "",
        "These forward to no single Chipmunk function.",
    ]
    section = None
    for entry in hand_written:
        if entry.section != section:
            section = entry.section
            lines += ["", f"### {section}", ""]
        lines.append(f"- `{entry.c_signature()}`")
        if entry.comment:
            lines.append(f"  {entry.comment}")
        if entry.record_result:
            lines.append(f"  Records: {travel(entry)}.")
        lines.append(f"  JavaScript: `{js_call(model, types, entry)}`.")
    lines += ["", "## The forwarding family", "",
              "Each `cpwName` calls Chipmunk's `cpName` with the same arguments.", ""]
    section = None
    for entry in forwarding:
        if entry.section != section:
            section = entry.section
            lines += ["", f"### {section}", "",
                      "| entry point | forwards to | records | JavaScript |", "|---|---|---|---|"]
        lines.append(f"| `{entry.c_signature()}` | `{entry.forwards_to}` | {travel(entry)} "
                     f"| `{js_call(model, types, entry)}` |")
    lines.append("")
    out.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=("python", "js", "js-exports", "docs"))
    parser.add_argument("output")
    parser.add_argument("--bridge", required=True, help="folder of quillon.h")
    parser.add_argument("--chipmunk", required=True, help="folder of Chipmunk's headers")
    parser.add_argument("--records", required=True, help="the package's _records.py")
    args = parser.parse_args()
    model = read_model(args)
    write = {"python": write_python, "js": write_js, "js-exports": write_js_exports,
             "docs": write_docs}[args.what]
    with open(args.output + ".tmp", "w") as out:
        write(model, out)
    os.replace(args.output + ".tmp", args.output)


if __name__ == "__main__":
    main()
