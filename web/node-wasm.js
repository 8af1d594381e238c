// Under node, the module's own fetch cannot read a file path: it is handed the wasm file that
// lies beside its script instead.
Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
