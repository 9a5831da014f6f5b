// Every text the page says is in every catalogue of texts.js, with the same
// "{n}" values, and no catalogue keeps a text the page no longer says. The
// texts are found as a translator's tools would: the literals given to say(),
// toSay() and Problem() in the page's modules, and the markup marked
// data-say / data-say-label in its shell.
//   node page_catalogues_complete.mjs SRC/PAGE
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

const pageDir = process.argv[2];
if (!pageDir) throw new Error('usage: page_catalogues_complete.mjs SRC/PAGE');

// The value of a quoted literal as the source writes it.
function unquoted(literal) {
  return literal.slice(1, -1).replace(/\\(u\{[0-9a-fA-F]+\}|u[0-9a-fA-F]{4}|.)/g, (all, escape) => {
    if (escape[0] === 'u' && escape.length > 1) return String.fromCodePoint(parseInt(escape.replace(/[u{}]/g, ''), 16));
    return { n: '\n', t: '\t' }[escape] ?? escape;
  });
}

// The top-level tokens of the argument starting at `at`: literals,
// '+', '?', ':', and 'other' for anything else; and where it ends.
function argumentAt(source, at) {
  const tokens = [];
  let depth = 0;
  for (let i = at; i < source.length; i++) {
    const c = source[i];
    if (c === '\'' || c === '"') {
      let j = i + 1;
      while (source[j] !== c) j += source[j] === '\\' ? 2 : 1;
      if (depth === 0) tokens.push({ literal: unquoted(source.slice(i, j + 1)) });
      i = j;
    } else if ('([{'.includes(c)) {
      depth++;
      tokens.push('other');
    } else if (')]}'.includes(c) && depth > 0) {
      depth--;
    } else if (depth === 0 && (c === ',' || c === ')')) {
      return { tokens, end: i };
    } else if (depth === 0 && '+?:'.includes(c)) {
      tokens.push(c);
    } else if (!/\s/.test(c)) {
      if (tokens[tokens.length - 1] !== 'other') tokens.push('other');
    }
  }
  throw new Error(`an argument never closed at ${at}`);
}

// The texts an argument can be: each branch of a ternary that is literals
// joined by '+'; a branch computed otherwise is the code's own business.
function textsOf(tokens) {
  const texts = [];
  let branch = [];
  for (const token of [...tokens, '?']) {
    if (token === '?' || token === ':') {
      if (branch.length && branch.every((t, k) => (k % 2 === 0 ? t.literal !== undefined : t === '+'))) {
        texts.push(branch.filter((t) => t !== '+').map((t) => t.literal).join(''));
      }
      branch = [];
    } else {
      branch.push(token);
    }
  }
  return texts;
}

const said = new Map();  // text -> where
for (const file of readdirSync(pageDir).filter((name) => name.endsWith('.js'))) {
  const source = readFileSync(join(pageDir, file), 'utf8');
  for (const call of source.matchAll(/(?<![\w.])(say|toSay|new Problem)\(/g)) {
    let at = call.index + call[0].length;
    if (call[1] === 'new Problem') at = argumentAt(source, at).end + 1;  // its kind
    for (const text of textsOf(argumentAt(source, at).tokens)) said.set(text, file);
  }
}
const shell = readFileSync(join(pageDir, 'shell.html'), 'utf8');
// An element marked data-say holds its text alone (texts.js puts it back as text).
for (const element of shell.matchAll(/<(\w+)\b[^>]*\sdata-say(?![-\w])[^>]*>([^<]*)<\/\1>/g)) {
  said.set(element[2].trim().replace(/\s+/g, ' '), 'shell.html');
}
for (const tag of shell.matchAll(/<\w+\b[^>]*\sdata-say-label\b[^>]*>/g)) {
  said.set(tag[0].match(/\saria-label="([^"]*)"/)[1], 'shell.html');
}

const texts = readFileSync(join(pageDir, 'texts.js'), 'utf8');
const { everyCatalogue } = await import(`data:text/javascript,${encodeURIComponent(texts)}`);
const values = (text) => (text.match(/\{\d\}/g) || []).sort().join(' ');
const failures = [];
for (const [language, catalogue] of Object.entries(everyCatalogue())) {
  for (const [text, where] of said) {
    if (!Object.hasOwn(catalogue, text)) failures.push(`${language}: no text for ${JSON.stringify(text)} (${where})`);
  }
  for (const [text, translation] of Object.entries(catalogue)) {
    if (!said.has(text)) failures.push(`${language}: ${JSON.stringify(text)} is said nowhere`);
    else if (!translation.trim()) failures.push(`${language}: ${JSON.stringify(text)} left empty`);
    else if (values(text) !== values(translation)) failures.push(`${language}: ${JSON.stringify(translation)} puts in other values than ${JSON.stringify(text)}`);
  }
}
if (said.size < 10) failures.push(`only ${said.size} texts found: the search has lost them`);
for (const failure of failures) console.log(`FAIL ${failure}`);
if (failures.length) process.exit(1);
console.log(`ok   ${said.size} texts in every catalogue: ${Object.keys(everyCatalogue()).join(', ')}`);
