// Helpers for expanding the rows of quillon_forwarding.h in C++.
#pragma once

#include "quillon.h"
#include "quillon_row_macros.h"

// QW_MAP(f, items...) applies f to each item, keeping the commas. The
// expansion levels bound the number of parameters a row may have (64).
#define QW_PARENS ()
#define QW_EXPAND(...) QW_EXPAND3(QW_EXPAND3(QW_EXPAND3(__VA_ARGS__)))
#define QW_EXPAND3(...) QW_EXPAND2(QW_EXPAND2(QW_EXPAND2(QW_EXPAND2(__VA_ARGS__))))
#define QW_EXPAND2(...) QW_EXPAND1(QW_EXPAND1(QW_EXPAND1(QW_EXPAND1(__VA_ARGS__))))
#define QW_EXPAND1(...) __VA_ARGS__
#define QW_MAP(f, ...) __VA_OPT__(QW_EXPAND(QW_MAP_STEP(f, __VA_ARGS__)))
#define QW_MAP_STEP(f, item, ...) f(item) __VA_OPT__(, QW_MAP_AGAIN QW_PARENS(f, __VA_ARGS__))
#define QW_MAP_AGAIN() QW_MAP_STEP
// The same over a row's parenthesised parameter list.
#define QW_MAP_LIST(f, parameters) QW_MAP(f, QW_UNPAREN parameters)
