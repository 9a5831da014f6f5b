// Gives the page's js and wasm of one build one build id, after the link:
// node web_build_id.mjs WASM JS SW_TEMPLATE SW_OUT [HTML]. The id is the start of
// the SHA-256 of the wasm and the js together; the wasm gets it as its last custom section
// ("zafirek2-build"), the js and the service worker in place of the
// placeholder, so that the page and the service worker can tell a js from
// one build with a wasm from another; the html's preload asks for the wasm
// under the address the page fetches it by.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';

const [wasmFile, jsFile, swTemplate, swOut, htmlFile] = process.argv.slice(2);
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
const js = readFileSync(jsFile, 'latin1');
const id = createHash('sha256').update(wasm).update(js, 'latin1').digest('hex').slice(0, 16);
const name = Buffer.from(SECTION);
const payload = Buffer.concat([leb128(name.length), name, Buffer.from(id)]);
writeFileSync(wasmFile, Buffer.concat([wasm, Buffer.from([0]), leb128(payload.length), payload]));
if (!js.includes(PLACEHOLDER)) throw new Error(`${jsFile} holds no build id placeholder`);
writeFileSync(jsFile, js.replaceAll(PLACEHOLDER, id), 'latin1');
writeFileSync(swOut, readFileSync(swTemplate, 'utf8').replaceAll(PLACEHOLDER, id));
if (htmlFile) writeFileSync(htmlFile, readFileSync(htmlFile, 'utf8').replaceAll(PLACEHOLDER, id));
