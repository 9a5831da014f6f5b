// The lab server's package as installed (zafirek2-web): a real Apache
// (Debian's apache2) of the test's own on a free port, serving the configuration the package enabled
// in /etc/apache2/conf-enabled as it is, its children running as www-data as
// Debian's do. A station's page saves into the package's class folder, the
// teacher signs in with the password set by htpasswd and reads it, a station
// cannot, the settings come from /etc/zafirek2, and a server without the
// class folder's modules still starts. Then nginx with the package's snippet, the same way.
//   node web_package_test.mjs --page-dir DIR --single-dir DIR --screen-text TOOL
//     --run-dir DIR --teacher USER:PASSWORD
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chownSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, options, runChecks, screenHas, waitForScreen } from './lib.mjs';
import { browserRecords, saveStudent, until } from './class_folder_lib.mjs';
import { freePort, signInAt } from './class_server.mjs';

const MODULES = '/usr/lib/apache2/modules';
const NGINX = '/usr/sbin/nginx';
const NGINX_DAV_EXT = '/usr/lib/nginx/modules/ngx_http_dav_ext_module.so';
// Debian's default modules that the configuration uses, then the ones the
// administrator enables for the class folder.
const DEFAULT_MODULES = ['mpm_event', 'authz_core', 'authz_user', 'authn_core', 'authn_file', 'auth_basic',
  'alias', 'mime', 'dir'];
const FOLDER_MODULES = ['dav', 'dav_fs', 'headers', 'request', 'session', 'dbd', 'session_dbd', 'auth_form'];

// A server of the test's own: `argv` started by start(), which waits for
// the page at `base`; stop() sends `stopSignal`.
function serverProcess({ argv, base, errorFile, stopSignal = 'SIGTERM' }) {
  const errorLog = () => (existsSync(errorFile) ? readFileSync(errorFile, 'utf8') : '');
  let child = null;
  return {
    base,
    pageUrl: base + 'zafirek2.html',
    async start() {
      child = spawn(argv[0], argv.slice(1), { stdio: ['ignore', 'inherit', 'inherit'] });
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.exited = exited;
      const deadline = Date.now() + 30_000;
      for (;;) {
        const code = await Promise.race([exited, new Promise((r) => setTimeout(() => r('running'), 100))]);
        if (code !== 'running') throw new Error(`${argv[0]} ended (${code}):\n${errorLog()}`);
        try {
          if ((await fetch(base + 'zafirek2.html', { method: 'HEAD' })).ok) return;
        } catch { /* not listening yet */ }
        if (Date.now() > deadline) throw new Error(`${argv[0]} did not answer:\n${errorLog()}`);
      }
    },
    async stop() {
      if (!child) return;
      child.kill(stopSignal);
      await child.exited;
      child = null;
    },
  };
}

// Apache in `run`, serving `include` on a free port with `modules`, its
// children as www-data.
async function apacheServer({ run, include, modules }) {
  const port = await freePort();
  const configFile = join(run, 'httpd.conf');
  writeFileSync(configFile, [
    `ServerRoot "${run}"`, 'ServerName 127.0.0.1', `Listen 127.0.0.1:${port}`, `PidFile "${run}/httpd.pid"`,
    `DefaultRuntimeDir "${run}"`, `Mutex file:${run} default`, `ErrorLog "${run}/error.log"`, 'LogLevel warn',
    ...modules.map((name) => `LoadModule ${name}_module ${MODULES}/mod_${name}.so`),
    'User www-data', 'Group www-data', 'TypesConfig /etc/mime.types',
    // What Debian's dav_fs.conf holds.
    ...(modules.includes('dav_fs') ? [`DavLockDB "${run}/DAVLock"`] : []),
    '<Directory />', '    Require all denied', '    AllowOverride None', '</Directory>',
    `Include "${include}"`, '',
  ].join('\n'));
  return {
    configFile,
    ...serverProcess({
      argv: ['/usr/sbin/apache2', '-f', configFile, '-DFOREGROUND'],
      base: `http://127.0.0.1:${port}/zafirek2/`,
      errorFile: join(run, 'error.log'),
    }),
  };
}

// nginx in `run` with the package's maps and, in a server block on a free
// port, its snippet, as README.Debian has them; workers as www-data.
async function nginxServer(run) {
  const port = await freePort();
  const configFile = join(run, 'nginx.conf');
  writeFileSync(configFile, [
    `load_module ${NGINX_DAV_EXT};`, 'user www-data www-data;', `pid ${run}/nginx.pid;`, 'daemon off;',
    'events { worker_connections 64; }',
    'http {',
    '    include /etc/nginx/mime.types;',
    ...['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((name) => `    ${name}_temp_path ${run}/${name};`),
    '    include /etc/nginx/conf.d/zafirek2-web.conf;',
    `    server { listen 127.0.0.1:${port}; include /etc/nginx/snippets/zafirek2-web.conf; }`,
    '}', '',
  ].join('\n'));
  return serverProcess({
    argv: [NGINX, '-p', run, '-c', configFile, '-e', join(run, 'error.log')],
    base: `http://127.0.0.1:${port}/zafirek2/`,
    errorFile: join(run, 'error.log'),
    stopSignal: 'SIGQUIT',
  });
}

// The files in a folder on the server's disk, by name.
function filesIn(folder) {
  const files = {};
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    if (entry.isFile()) files[entry.name] = readFileSync(join(folder, entry.name));
  }
  return files;
}

const opts = options();
const tool = opts['screen-text'];
const [user, password] = opts.teacher.split(/:(.*)/);
const enabled = '/etc/apache2/conf-enabled/zafirek2-web.conf';
const scores = '/var/lib/zafirek2/scores';
const settings = '/etc/zafirek2/zafirek2-settings.json';

// A folder of the servers' own, where their workers write (DAV's locks,
// nginx's request bodies).
const id = (flag) => Number(execFileSync('id', [flag, 'www-data'], { encoding: 'utf8' }));
function runDir(name) {
  const dir = join(opts['run-dir'], name);
  mkdirSync(dir, { recursive: true });
  chownSync(dir, id('-u'), id('-g'));
  return dir;
}
const run = runDir('apache');
const server = await apacheServer({ run, include: enabled, modules: [...DEFAULT_MODULES, ...FOLDER_MODULES] });
await server.start();
const auth = (name, secret) => ({ Authorization: 'Basic ' + Buffer.from(`${name}:${secret}`).toString('base64') });
const folderUrl = server.base + 'scores/';

let browser = null;
try {
  await runChecks([
    ["a station's save reaches the class folder, byte for byte", async () => {
      browser = await launch({ contextOptions: { serviceWorkers: 'block' } });
      const page = await browser.context.newPage();
      await page.goto(server.pageUrl);
      await waitForScreen(page, tool, screenHas('PRESS S TO START THE LESSON'), 'the title screen');
      const name = await saveStudent(page, tool, 'DEBIAN', 'OPB');
      const kept = (await browserRecords(page)).files[name];
      assert.ok(kept, `${name} is not kept in the browser`);
      const stem = name.replace(/\.ZF2$/, '');
      const arrived = await until(() => Object.entries(filesIn(scores))
        .find(([file, bytes]) => file.startsWith(stem) && file.endsWith('.ZF2') && bytes.equals(kept.bytes)),
      `${name} in ${scores}`);
      const [file] = arrived;

      // The teacher signs in once with the password and reads the folder and
      // the file; nobody else.
      const { status, cookie } = await signInAt(folderUrl, user, password);
      assert.equal(status, 200);
      assert.ok(cookie, 'the sign-in sets its cookie');
      assert.equal((await signInAt(folderUrl, user, 'a guess')).status, 401);
      const listing = await fetch(folderUrl, { method: 'PROPFIND', headers: { Depth: '1', Cookie: cookie } });
      assert.equal(listing.status, 207);
      const body = await listing.text();
      assert.ok(body.includes(file) || body.includes(encodeURIComponent(file)), `the listing lacks ${file}:\n${body}`);
      const read = await fetch(folderUrl + encodeURIComponent(file), { headers: { Cookie: cookie } });
      assert.equal(read.status, 200);
      assert.ok(Buffer.from(await read.arrayBuffer()).equals(kept.bytes), 'the teacher reads other bytes');
      for (const headers of [{}, auth(user, password), { Cookie: 'zafirek2-teacher=00000000-0000-4000-8000-000000000000' }]) {
        const refused = await fetch(folderUrl + encodeURIComponent(file), { headers });
        assert.equal(refused.status, 401);
        assert.equal(refused.headers.get('www-authenticate'), null, 'no challenge, so no browser dialog');
        assert.equal((await fetch(folderUrl, { method: 'PROPFIND', headers: { Depth: '1', ...headers } })).status, 401);
      }
      assert.equal((await fetch(folderUrl + '.logout', { method: 'POST', headers: { Cookie: cookie } })).status, 200);
      assert.equal((await fetch(folderUrl, { method: 'PROPFIND', headers: { Depth: '1', Cookie: cookie } })).status, 401);
    }],
    ['the page reads the settings kept in /etc/zafirek2', async () => {
      const response = await fetch(server.base + 'zafirek2-settings.json');
      assert.equal(response.status, 200);
      assert.equal(await response.text(), readFileSync(settings, 'utf8'));
    }],
    ['an Apache without the DAV, headers and sign-in modules still starts with the configuration', async () => {
      const plain = await apacheServer({ run: runDir('plain'), include: enabled, modules: DEFAULT_MODULES });
      execFileSync('/usr/sbin/apache2', ['-t', '-f', plain.configFile], { stdio: 'pipe' });
    }],
    ['nginx with the snippet: a station creates a score file once, only the teacher reads it', async () => {
      if (!existsSync('/etc/nginx/snippets/zafirek2-web.conf')) {
        console.log('SKIP: the package brings no nginx snippet');
        return;
      }
      if (![NGINX, NGINX_DAV_EXT].every(existsSync)) {
        const message = 'nginx and libnginx-mod-http-dav-ext are not installed (scripts/packages/release.txt)';
        if (process.env.CI === 'true') throw new Error(message);
        console.log(`SKIP: ${message}`);
        return;
      }
      const nginx = await nginxServer(runDir('nginx'));
      await nginx.start();
      try {
        const name = '!ZNGINX~AAAAAAAA~BBBBBB~001.ZF2';
        const url = nginx.base + 'scores/' + name;
        const bytes = 'A score file, as a station sends it.\r\n';
        const put = (headers) => fetch(url, { method: 'PUT', headers, body: bytes });
        assert.equal((await put({ 'If-None-Match': '*' })).status, 201);
        assert.equal(readFileSync(join(scores, name), 'utf8'), bytes);
        assert.equal((await put({ 'If-None-Match': '*' })).status, 412);
        assert.equal((await put({})).status, 403);
        assert.equal((await fetch(url)).status, 401);
        const read = await fetch(url, { headers: auth(user, password) });
        assert.equal(read.status, 200);
        assert.equal(await read.text(), bytes);
        assert.equal(await (await fetch(nginx.base + 'zafirek2-settings.json')).text(), readFileSync(settings, 'utf8'));
      } finally {
        await nginx.stop();
      }
    }],
  ]);
} finally {
  if (browser) await browser.close();
  await server.stop();
}
