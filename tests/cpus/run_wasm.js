// Runs the wasm32 build of ladder.rs and prints what the native ladders
// print: the entry of the copy its dispatcher called and the checksum. A
// dispatcher without a copy to call panics, which a build for
// wasm32-unknown-unknown turns into a trap: that prints `entry=none`.
"use strict";

const fs = require("fs");

async function main() {
  const bytes = fs.readFileSync(process.argv[2]);
  const { instance } = await WebAssembly.instantiate(bytes, {});
  const exports = instance.exports;
  let entry;
  try {
    const bytesOfEntry = new Uint8Array(
      exports.memory.buffer,
      exports.entry_ptr(),
      exports.entry_len(),
    );
    entry = new TextDecoder().decode(bytesOfEntry);
  } catch (error) {
    if (!(error instanceof WebAssembly.RuntimeError)) throw error;
    console.log(`entry=none trap=${error.message}`);
    return;
  }
  console.log(`entry=${entry} checksum=${exports.checksum() >>> 0}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
