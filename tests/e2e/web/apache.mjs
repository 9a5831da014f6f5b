// A real Apache (Debian's apache2) for the class folder tests, with its own
// configuration, port and folders under the build folder: the shipped
// example configuration with its paths moved there, in front of a small
// server configuration of its own. Never the system's service.
import { execFileSync, spawn } from 'node:child_process';
import {
  chmodSync, chownSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync,
  symlinkSync, writeFileSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

const APACHE = '/usr/sbin/apache2';
const MODULES = '/usr/lib/apache2/modules';
const HTPASSWD = '/usr/bin/htpasswd';

// Skips (exit 77) where Apache is missing, except in CI, where that fails.
export function requireApache() {
  const missing = [APACHE, HTPASSWD, join(MODULES, 'mod_dav_fs.so')].filter((file) => !existsSync(file));
  if (missing.length === 0) return;
  const message = `missing ${missing.join(', ')}: install apache2 and apache2-utils (scripts/packages/web.txt)`;
  if (process.env.CI === 'true') {
    console.log(`FAIL ${message}`);
    process.exit(1);
  }
  console.log(`SKIP: ${message}`);
  process.exit(77);
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Apache will not serve as root: there its children run as nobody, and the
// folders they write belong to nobody.
const asRoot = process.getuid && process.getuid() === 0;
const RUN_USER = 'nobody';
const RUN_UID = 65534;
const RUN_GID = 65534;

function giveToServer(path) {
  if (asRoot) chownSync(path, RUN_UID, RUN_GID);
}

// The class folder at scores/ beside the page, for the test `name` with its
// command-line options (the built page, the shipped configuration, the work folder).
export function classFolderServer(opts, name) {
  return classServer({
    work: join(opts['work-dir'], name),
    pageDir: opts['page-dir'],
    example: opts.example,
    settings: '{"classFolder": "scores/"}',
  });
}

// `work`: a folder of the test's own (emptied); `pageDir`: the built web/;
// `example`: the shipped configuration; `settings`: the text of
// zafirek2-settings.json beside the page, or null for none.
export async function classServer({ work, pageDir, example, settings, teacher = { user: 'teacher', password: 'chalk and talk' } }) {
  rmSync(work, { recursive: true, force: true });
  if (asRoot) {
    // nobody may not pass the folders above a checkout in a private folder:
    // the server's folders then lie in /tmp, with a link to them from `work`.
    const outside = mkdtempSync(join(tmpdir(), 'zafirek2-dav-'));
    chmodSync(outside, 0o755);
    process.on('exit', () => rmSync(outside, { recursive: true, force: true }));
    mkdirSync(dirname(work), { recursive: true });
    symlinkSync(outside, work);
    work = outside;
  }
  const site = join(work, 'site');
  const scores = join(work, 'scores');
  const run = join(work, 'run');
  for (const dir of [site, scores, run]) mkdirSync(dir, { recursive: true });
  for (const file of readdirSync(pageDir)) copyFileSync(join(pageDir, file), join(site, file));
  if (settings !== null) writeFileSync(join(site, 'zafirek2-settings.json'), settings);
  giveToServer(scores);
  giveToServer(run);
  const passwords = join(work, 'teachers.htpasswd');
  execFileSync(HTPASSWD, ['-c', '-b', '-B', passwords, teacher.user, teacher.password], { stdio: 'ignore' });
  chmodSync(passwords, 0o644);

  const port = await freePort();
  const rules = readFileSync(example, 'utf8')
    .replaceAll('/srv/zafirek2/scores', scores)
    .replaceAll('/srv/zafirek2/web', site)
    .replaceAll('/etc/apache2/zafirek2-teachers.htpasswd', passwords);
  writeFileSync(join(run, 'zafirek2.conf'), rules);
  const modules = ['mpm_event', 'authz_core', 'authz_user', 'authn_core', 'authn_file', 'auth_basic', 'alias',
    'dav', 'dav_fs', 'mime', 'dir'];
  const config = [
    `ServerRoot "${run}"`,
    'ServerName 127.0.0.1',
    `Listen 127.0.0.1:${port}`,
    `PidFile "${run}/httpd.pid"`,
    `DefaultRuntimeDir "${run}"`,
    `Mutex file:${run} default`,
    `ErrorLog "${run}/error.log"`,
    'LogLevel warn',
    ...modules.map((name) => `LoadModule ${name}_module ${MODULES}/mod_${name}.so`),
    ...(asRoot ? [`User ${RUN_USER}`, 'Group nogroup'] : []),
    'TypesConfig /etc/mime.types',
    'LogFormat "%m %U %>s" requests',
    `CustomLog "${run}/access.log" requests`,
    `DavLockDB "${run}/DAVLock"`,
    '<Directory />',
    '    Require all denied',
    '    AllowOverride None',
    '</Directory>',
    `Include "${run}/zafirek2.conf"`,
    '',
  ].join('\n');
  const configFile = join(run, 'httpd.conf');
  writeFileSync(configFile, config);

  const base = `http://127.0.0.1:${port}/zafirek2/`;
  let child = null;
  const server = {
    base,
    pageUrl: base + 'zafirek2.html',
    folderUrl: base + 'scores/',
    scores,
    teacher,
    requests: () => (existsSync(join(run, 'access.log')) ? readFileSync(join(run, 'access.log'), 'utf8').split('\n').filter(Boolean) : []),
    errorLog: () => (existsSync(join(run, 'error.log')) ? readFileSync(join(run, 'error.log'), 'utf8') : ''),
    async start() {
      if (child) return;
      const started = spawn(APACHE, ['-f', configFile, '-DFOREGROUND'], { stdio: ['ignore', 'inherit', 'inherit'] });
      child = started;
      const exited = new Promise((resolve) => started.once('exit', (code) => resolve(code)));
      started.exited = exited;
      const deadline = Date.now() + 30_000;
      for (;;) {
        const code = await Promise.race([exited, new Promise((r) => setTimeout(() => r('running'), 100))]);
        if (code !== 'running') {
          child = null;
          throw new Error(`apache2 ended (${code}):\n${server.errorLog()}`);
        }
        try {
          const response = await fetch(base + 'zafirek2.html', { method: 'HEAD' });
          if (response.ok) return;
        } catch { /* not listening yet */ }
        if (Date.now() > deadline) throw new Error(`apache2 did not answer:\n${server.errorLog()}`);
      }
    },
    async stop() {
      if (!child) return;
      const stopping = child;
      child = null;
      stopping.kill('SIGTERM');
      await stopping.exited;
      // Until the port refuses, a request could still reach the old server.
      for (;;) {
        try {
          await fetch(base + 'zafirek2.html', { method: 'HEAD' });
        } catch {
          return;
        }
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    // The files in the folder on the server's disk, by name.
    filesOnDisk() {
      const files = {};
      for (const entry of readdirSync(scores, { withFileTypes: true })) {
        if (entry.isFile()) files[entry.name] = readFileSync(join(scores, entry.name));
      }
      return files;
    },
  };
  await server.start();
  return server;
}
