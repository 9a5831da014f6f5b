// The teacher's read of a class folder of 2,000 score files through Apache
// set up by the shipped recipe: one sign-in (the page's form, posted to the
// folder's .login), then the listing (PROPFIND) and every file (GET, six at
// a time, as the page reads them), each with the sign-in's cookie.
// Prints the server's CPU time for the read (every Apache process summed)
// and the wall time, with the shipped configuration and, beside it, with
// the folder open to all (what the login costs).
//   node build/bench/class_folder_bench.mjs --zip-dir build-web/web-zip --work-dir DIR
// (bench/run does this).
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { classFolderServer, teacherHeaders } from '../tests/e2e/web/class_server.mjs';

const args = process.argv.slice(2);
const opts = {};
for (let i = 0; i < args.length; i += 2) opts[args[i].replace(/^--/, '')] = args[i + 1];
const FILES = 2000;
const WORKERS = 6;

// CPU seconds used so far by the server: its first process and its children.
function serverCpuSeconds(pidFile) {
  const master = readFileSync(pidFile, 'latin1').trim();
  let ticks = 0;
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
      if (pid !== master && fields[1] !== master) continue;  // ppid
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch { /* gone meanwhile */ }
  }
  return ticks / 100;
}

async function teacherRead(server) {
  const headers = await teacherHeaders(server);
  const listing = await fetch(server.folderUrl, { method: 'PROPFIND', headers: { ...headers, Depth: '1' } });
  const names = [...(await listing.text()).matchAll(/<D:href>[^<]*\/([^/<]+\.ZF2)<\/D:href>/g)].map((m) => m[1]);
  if (names.length !== FILES) throw new Error(`the listing names ${names.length} files`);
  let next = 0;
  const worker = async () => {
    while (next < names.length) {
      const response = await fetch(server.folderUrl + names[next++], { headers });
      if (response.status !== 200) throw new Error(`GET: ${response.status}`);
      await response.arrayBuffer();
    }
  };
  await Promise.all(Array.from({ length: WORKERS }, worker));
}

async function measure(label, edit) {
  const server = await classFolderServer(opts, `bench-${label.replace(/\W+/g, '-')}`);
  try {
    if (edit) {
      const conf = join(server.root, 'etc/apache2/conf-available/zafirek2.conf');
      writeFileSync(conf, edit(readFileSync(conf, 'utf8')));
      await server.stop();
      await server.start();
    }
    const line = 'x'.repeat(38) + '\r\n';
    for (let i = 0; i < FILES; i++) {
      writeFileSync(join(server.scores, `!A${String(i).padStart(5, '0')}~AAAAAAAA~BBBBBB~001.ZF2`), line.repeat(100));
    }
    await teacherRead(server);  // once, so that every server process has started
    const pidFile = join(server.run, 'httpd.pid');
    const cpu = serverCpuSeconds(pidFile);
    const started = performance.now();
    await teacherRead(server);
    const wall = (performance.now() - started) / 1000;
    console.log(`${label}: server CPU ${(serverCpuSeconds(pidFile) - cpu).toFixed(2)} s, wall ${wall.toFixed(2)} s for ${FILES} files`);
  } finally {
    await server.stop();
  }
}

await measure('teacher read, shipped configuration (signed in once)');
await measure('the same read with no login asked', (text) => text.replace('Require valid-user', 'Require all granted'));
