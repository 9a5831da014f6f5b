// Gives the page's js and wasm of one build one build id, after the link:
// node web_build_id.mjs WASM JS SW_TEMPLATE SW_OUT [HTML [JS...]]. The id is the start of
// the SHA-256 of the wasm and the js files together; the wasm gets it as its last custom section
// ("zafirek2-build"), the js files and the service worker in place of the
// placeholder, so that the page and the service worker can tell a js from
// one build with a wasm from another; the html's own fetch asks for the wasm
// under the address the page fetches it by.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';

const [wasmFile, jsFile, swTemplate, swOut, htmlFile, ...moreJs] = process.argv.slice(2);
const jsFiles = [jsFile, ...moreJs];
const PLACEHOLDER = 'ZAFIREK_BUILD_ID_UNSET';
const SECTION = 'zafirek2-build';

function leb128(value) {
  const bytes = [];
  do {
    let byte = value & 0x7f;
    value >>>= 7;
    if (value) byte |= 0x80;
    bytes.push(byte);
  } while (value);
  return Buffer.from(bytes);
}

const wasm = readFileSync(wasmFile);
const scripts = jsFiles.map((file) => readFileSync(file, 'latin1'));
const hash = createHash('sha256').update(wasm);
for (const js of scripts) hash.update(js, 'latin1');
const id = hash.digest('hex').slice(0, 16);
const name = Buffer.from(SECTION);
const payload = Buffer.concat([leb128(name.length), name, Buffer.from(id)]);
writeFileSync(wasmFile, Buffer.concat([wasm, Buffer.from([0]), leb128(payload.length), payload]));
jsFiles.forEach((file, i) => {
  if (!scripts[i].includes(PLACEHOLDER)) throw new Error(`${file} holds no build id placeholder`);
  writeFileSync(file, scripts[i].replaceAll(PLACEHOLDER, id), 'latin1');
});
writeFileSync(swOut, readFileSync(swTemplate, 'utf8').replaceAll(PLACEHOLDER, id));
if (htmlFile) writeFileSync(htmlFile, readFileSync(htmlFile, 'utf8').replaceAll(PLACEHOLDER, id));
