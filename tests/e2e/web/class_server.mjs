// A real class folder server for the tests: Debian's Apache or nginx, set up
// by running the shipped recipe (the commands at the top of its file in the
// zip's server/) in the zip's folder, with the paths moved into the test's
// own folder, then started as the test's own process on a free port with a
// small main configuration of its own. Never the system's service.
import { execFileSync, spawn } from 'node:child_process';
import {
  chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

const APACHE_MODULES = '/usr/lib/apache2/modules';
const NGINX_DAV_EXT = '/usr/lib/nginx/modules/ngx_http_dav_ext_module.so';
const NEEDS = {
  apache: {
    files: ['/usr/sbin/apache2', '/usr/bin/htpasswd', '/usr/bin/sqlite3', join(APACHE_MODULES, 'mod_dav_fs.so'), join(APACHE_MODULES, 'mod_session_dbd.so')],
    packages: 'apache2, apache2-utils and sqlite3',
  },
  nginx: { files: ['/usr/sbin/nginx', '/usr/bin/htpasswd', NGINX_DAV_EXT], packages: 'nginx, libnginx-mod-http-dav-ext and apache2-utils' },
};
export const TEACHER = { user: 'teacher', password: 'chalk and talk' };

// The teacher's sign-in as the page sends it (Apache keeps sign-ins; nginx
// asks for Basic at every request): { status, cookie }, the cookie as a
// Cookie header's value, or null.
export function signIn(server, user = server.teacher.user, password = server.teacher.password) {
  return signInAt(server.folderUrl, user, password);
}

// The same at the class folder `folderUrl` of any server.
export async function signInAt(folderUrl, user, password) {
  const body = new URLSearchParams({ httpd_username: user, httpd_password: password });
  const response = await fetch(folderUrl + '.login', { method: 'POST', body, redirect: 'manual' });
  await response.arrayBuffer();
  const cookie = response.headers.getSetCookie().map((line) => line.split(';')[0])
    .find((pair) => pair.startsWith('zafirek2-teacher=')) || null;
  return { status: response.status, cookie };
}

// The headers of the teacher's reads of the folder on `server`.
export async function teacherHeaders(server) {
  if (server.kind === 'nginx') {
    return { Authorization: 'Basic ' + Buffer.from(`${server.teacher.user}:${server.teacher.password}`).toString('base64') };
  }
  const { status, cookie } = await signIn(server);
  if (status !== 200 || !cookie) throw new Error(`the teacher's sign-in: ${status}`);
  return { Cookie: cookie };
}

// Skips (exit 77) where the server is missing, except in CI, where that fails.
export function requireServer(kind) {
  const missing = NEEDS[kind].files.filter((file) => !existsSync(file));
  if (missing.length === 0) return;
  const message = `missing ${missing.join(', ')}: install ${NEEDS[kind].packages} (scripts/packages/web.txt)`;
  if (process.env.CI === 'true') {
    console.log(`FAIL ${message}`);
    process.exit(1);
  }
  console.log(`SKIP: ${message}`);
  process.exit(77);
}

// A port on the loopback that nothing listens on now.
export async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Servers will not serve as root: there their children run as nobody, in
// place of www-data.
const asRoot = process.getuid && process.getuid() === 0;

// The commands of a recipe: the lines "#   ..." after "command by command:".
export function recipeOf(text) {
  const lines = text.split('\n');
  const start = lines.findIndex((line) => /command by command:$/.test(line));
  if (start < 0) throw new Error('no recipe in the file');
  const commands = [];
  for (const line of lines.slice(start + 1)) {
    if (!line.startsWith('#   ')) break;
    commands.push(line.slice(4).trim());
  }
  return commands;
}

// The unpacked zip's folder (web/, server/, README.txt) inside --zip-dir.
export function zipFolder(opts) {
  const [top] = readdirSync(opts['zip-dir']).filter((name) => name.startsWith('zafirek2-web-'));
  if (!top) throw new Error(`no unpacked zip in ${opts['zip-dir']}`);
  return join(opts['zip-dir'], top);
}

// Runs the recipe of `conf` in `zip` with /srv and /etc moved under `root`;
// returns what the system's own steps would do: { modules }.
function runRecipe(commands, zip, root, password) {
  const setup = { modules: [] };
  // What the server's package made.
  for (const dir of ['etc/apache2/conf-available', 'etc/nginx/sites-available', 'etc/nginx/sites-enabled']) {
    mkdirSync(join(root, dir), { recursive: true });
  }
  for (const command of commands) {
    const words = command.split(/\s+/);
    if (words[0] === 'a2enmod') {
      setup.modules = words.slice(1);
      continue;
    }
    // The system's packages and service: the test's own process instead.
    if (['apt-get', 'a2enconf', 'systemctl', 'nginx'].includes(words[0])) continue;
    let local = command.replace(/(^|\s)\/(srv|etc)\//g, `$1${root}/$2/`);
    if (asRoot) {
      local = local.replaceAll('www-data:www-data', 'nobody:nogroup').replaceAll(':www-data', ':nogroup')
        .replace('-o www-data -g www-data', '-o nobody -g nogroup');
    } else {
      if (words[0] === 'chown') continue;
      local = local.replace(' -o www-data -g www-data', '');
    }
    if (words[0] === 'htpasswd') local = local.replace(' -B ', ' -B -b ') + ` '${password}'`;
    execFileSync('sh', ['-ec', local], { cwd: zip, stdio: ['ignore', 'ignore', 'inherit'] });
  }
  return setup;
}

function apacheConfig(setup, root, run, port) {
  const modules = ['mpm_event', ...setup.modules];
  return [
    `ServerRoot "${run}"`,
    'ServerName 127.0.0.1',
    `Listen 127.0.0.1:${port}`,
    `PidFile "${run}/httpd.pid"`,
    `DefaultRuntimeDir "${run}"`,
    `Mutex file:${run} default`,
    `ErrorLog "${run}/error.log"`,
    'LogLevel warn',
    ...modules.map((name) => `LoadModule ${name}_module ${APACHE_MODULES}/mod_${name}.so`),
    ...(asRoot ? ['User nobody', 'Group nogroup'] : []),
    'TypesConfig /etc/mime.types',
    'LogFormat "%m %U %>s" requests',
    `CustomLog "${run}/access.log" requests`,
    // What Debian's dav_fs.conf holds.
    `DavLockDB "${run}/DAVLock"`,
    '<Directory />',
    '    Require all denied',
    '    AllowOverride None',
    '</Directory>',
    `Include "${root}/etc/apache2/conf-enabled/zafirek2.conf"`,
    '',
  ].join('\n');
}

function nginxConfig(root, run, port) {
  // The site as installed, on the test's port over plain HTTP.
  const site = join(root, 'etc/nginx/sites-enabled/zafirek2');
  const text = readFileSync(site, 'utf8')
    .replace(/^[ \t]*listen 443 ssl;$/m, `    listen 127.0.0.1:${port};`)
    .replace(/^[ \t]*(listen \[::\]:443 ssl|ssl_certificate .*|ssl_certificate_key .*);\n/gm, '');
  writeFileSync(join(run, 'site.conf'), text);
  const temp = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((name) => `    ${name}_temp_path ${run}/${name};`);
  return [
    `load_module ${NGINX_DAV_EXT};`,
    ...(asRoot ? ['user nobody nogroup;'] : []),
    `pid ${run}/nginx.pid;`,
    `error_log ${run}/error.log warn;`,
    'daemon off;',
    'events { worker_connections 256; }',
    'http {',
    '    include /etc/nginx/mime.types;',
    '    default_type application/octet-stream;',
    "    log_format requests '$request_method $uri $status';",
    `    access_log ${run}/access.log requests;`,
    ...temp,
    `    include ${run}/site.conf;`,
    '}',
    '',
  ].join('\n');
}

// The class folder at scores/ beside the page, for the test `name` with its
// command-line options (--zip-dir, --work-dir), on `kind` ('apache' or
// 'nginx'). `settings`: the text of zafirek2-settings.json in place of the
// shipped one.
export async function classFolderServer(opts, name, { kind = 'apache', settings, teacher = TEACHER } = {}) {
  let work = join(opts['work-dir'], name);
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
  const root = join(work, 'root');
  const run = join(work, 'run');
  mkdirSync(run, { recursive: true });
  if (asRoot) execFileSync('chown', ['nobody:nogroup', run]);
  const zip = zipFolder(opts);
  const conf = join(zip, 'server', kind === 'apache' ? 'zafirek2-apache.conf' : 'zafirek2-nginx.conf');
  const setup = runRecipe(recipeOf(readFileSync(conf, 'utf8')), zip, root, teacher.password);
  const site = join(root, 'srv/zafirek2/web');
  const scores = join(root, 'srv/zafirek2/scores');
  if (settings !== undefined) writeFileSync(join(site, 'zafirek2-settings.json'), settings);

  const port = await freePort();
  let argv;
  if (kind === 'apache') {
    // a2enconf's link.
    mkdirSync(join(root, 'etc/apache2/conf-enabled'), { recursive: true });
    symlinkSync(join(root, 'etc/apache2/conf-available/zafirek2.conf'), join(root, 'etc/apache2/conf-enabled/zafirek2.conf'));
    const text = readFileSync(join(root, 'etc/apache2/conf-available/zafirek2.conf'), 'utf8')
      .replaceAll('/srv/', `${root}/srv/`).replaceAll('/etc/apache2/', `${root}/etc/apache2/`);
    writeFileSync(join(root, 'etc/apache2/conf-available/zafirek2.conf'), text);
    writeFileSync(join(run, 'httpd.conf'), apacheConfig(setup, root, run, port));
    argv = ['/usr/sbin/apache2', '-f', join(run, 'httpd.conf'), '-DFOREGROUND'];
  } else {
    const installed = join(root, 'etc/nginx/sites-available/zafirek2');
    writeFileSync(installed, readFileSync(installed, 'utf8').replaceAll('/srv/', `${root}/srv/`)
      .replaceAll('/etc/nginx/', `${root}/etc/nginx/`));
    writeFileSync(join(run, 'nginx.conf'), nginxConfig(root, run, port));
    argv = ['/usr/sbin/nginx', '-p', run, '-c', join(run, 'nginx.conf'), '-e', join(run, 'error.log')];
  }
  const base = `http://127.0.0.1:${port}/zafirek2/`;
  const logFile = (file) => (existsSync(join(run, file)) ? readFileSync(join(run, file), 'utf8') : '');
  let child = null;
  const server = {
    kind,
    base,
    pageUrl: base + 'zafirek2.html',
    folderUrl: base + 'scores/',
    root,
    run,
    site,
    scores,
    teacher,
    requests: () => logFile('access.log').split('\n').filter(Boolean),
    errorLog: () => logFile('error.log'),
    async start() {
      if (child) return;
      const started = spawn(argv[0], argv.slice(1), { stdio: ['ignore', 'inherit', 'inherit'] });
      child = started;
      const exited = new Promise((resolve) => started.once('exit', (code) => resolve(code)));
      started.exited = exited;
      const deadline = Date.now() + 30_000;
      for (;;) {
        const code = await Promise.race([exited, new Promise((r) => setTimeout(() => r('running'), 100))]);
        if (code !== 'running') {
          child = null;
          throw new Error(`${kind} ended (${code}):\n${server.errorLog()}`);
        }
        try {
          const response = await fetch(server.pageUrl, { method: 'HEAD' });
          if (response.ok) return;
        } catch { /* not listening yet */ }
        if (Date.now() > deadline) throw new Error(`${kind} did not answer:\n${server.errorLog()}`);
      }
    },
    async stop() {
      if (!child) return;
      const stopping = child;
      child = null;
      stopping.kill(kind === 'nginx' ? 'SIGQUIT' : 'SIGTERM');
      await stopping.exited;
      // Until the port refuses, a request could still reach the old server.
      for (;;) {
        try {
          await fetch(server.pageUrl, { method: 'HEAD' });
        } catch {
          return;
        }
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    // The stations' saves on the server's disk, by the score file's name on
    // the station (!AAYSE.ZF2 for !AAYSE~STATION~LESSON~NNN.ZF2): the bytes
    // of its last save; null where two lessons have that name.
    savedOnDisk() {
      const lessons = {};
      for (const [name, bytes] of Object.entries(server.filesOnDisk())) {
        const match = /^(.*)~([A-Z2-7]{8})~([A-Z2-7]{6})~(\d{3})\.ZF2$/.exec(name);
        if (!match) continue;
        const file = `${match[1]}.ZF2`;
        const lesson = `${match[2]}~${match[3]}`;
        if (lessons[file] && lessons[file].lesson !== lesson) lessons[file].bytes = null;
        else if (!lessons[file] || lessons[file].number < Number(match[4])) lessons[file] = { lesson, number: Number(match[4]), bytes };
      }
      return Object.fromEntries(Object.entries(lessons).map(([file, { bytes }]) => [file, bytes]));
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
