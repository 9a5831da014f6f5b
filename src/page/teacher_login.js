// The teacher's sign-in to a class folder that keeps sign-ins itself (a
// 401 with no Basic challenge): the page's own form, posted to the folder's
// .login, whose answer sets a cookie for the folder; "Sign out" posts to
// .logout. The password goes only into that one request: the page keeps
// it nowhere, and the field is emptied at once.
import { httpStatus, withTimeout } from './http.js';
import { toSay } from './texts.js';

var SIGNED_IN = 'zafirek2-signed-in';  // the folder signed in to, for "Sign out"

// `say`: the page's texts.
export function makeTeacherLogin(say) {
  var login = { isOpen: false };
  var pending = null;  // { folderUrl, done } while the form is shown

  function byId(id) {
    return document.getElementById(id);
  }

  function remembered() {
    try {
      return localStorage.getItem(SIGNED_IN);
    } catch (e) {
      return null;
    }
  }

  function remember(folderUrl) {
    try {
      if (folderUrl) localStorage.setItem(SIGNED_IN, folderUrl);
      else localStorage.removeItem(SIGNED_IN);
    } catch (e) { /* no storage: "Sign out" shows for this visit only */ }
  }

  var signedInHere = null;

  // Whether the page signed in to this folder (and has not signed out).
  login.isSignedIn = function (folderUrl) {
    return !!folderUrl && (signedInHere === folderUrl || remembered() === folderUrl);
  };

  function form() {
    var box = byId('teacher-login');
    if (box) return box;
    box = document.createElement('div');
    box.id = 'teacher-login';
    box.setAttribute('role', 'dialog');
    box.setAttribute('aria-modal', 'true');
    box.setAttribute('aria-labelledby', 'teacher-login-title');
    box.hidden = true;
    box.innerHTML = '<form id="teacher-login-form" novalidate>' +
      '<h2 id="teacher-login-title"></h2><p id="teacher-login-why"></p>' +
      '<p><label for="teacher-login-user"></label> ' +
      '<input id="teacher-login-user" name="username" type="text" autocomplete="username" autocapitalize="off" spellcheck="false" required></p>' +
      '<p><label for="teacher-login-password"></label> ' +
      '<input id="teacher-login-password" name="password" type="password" autocomplete="current-password" required></p>' +
      '<p id="teacher-login-message" role="alert"></p>' +
      '<p><button id="teacher-login-submit" type="submit"></button> ' +
      '<button id="teacher-login-cancel" type="button"></button></p></form>';
    [
      ['#teacher-login-title', toSay('Sign in to the class folder')],
      ['#teacher-login-why', toSay('The class folder asks for the teacher\'s name and password.')],
      ['label[for="teacher-login-user"]', toSay('User name')],
      ['label[for="teacher-login-password"]', toSay('Password')],
      ['#teacher-login-submit', toSay('Sign in')],
      ['#teacher-login-cancel', toSay('Back to the lesson')],
    ].forEach(function (text) {
      box.querySelector(text[0]).textContent = say(text[1]);
    });
    document.body.appendChild(box);
    box.querySelector('form').addEventListener('submit', function (event) {
      event.preventDefault();
      submit();
    });
    box.querySelector('#teacher-login-cancel').onclick = function () {
      close(false);
    };
    return box;
  }

  var opener = null;  // what had the focus before the form was shown

  function close(signedIn) {
    var box = byId('teacher-login');
    if (box) box.hidden = true;
    byId('teacher-login-password').value = '';
    login.isOpen = false;
    var done = pending && pending.done;
    pending = null;
    if (!signedIn && opener && document.contains(opener)) opener.focus({ preventScroll: true });
    opener = null;
    if (done) done(signedIn);
  }

  function tell(text) {
    byId('teacher-login-message').textContent = text;
  }

  function submit() {
    if (!pending) return;
    var user = byId('teacher-login-user');
    var password = byId('teacher-login-password');
    if (!user.value || !password.value) {
      tell(say('Type the user name and the password.'));
      (user.value ? password : user).focus();
      return;
    }
    var body = new URLSearchParams();
    body.set('httpd_username', user.value);
    body.set('httpd_password', password.value);
    password.value = '';
    var folderUrl = pending.folderUrl;
    byId('teacher-login-submit').disabled = true;
    tell(say('Signing in…'));
    withTimeout(new URL('.login', folderUrl).href, {
      method: 'POST',
      body: body,
      credentials: 'same-origin',
      cache: 'no-store',
      redirect: 'manual',
    }).then(function (response) {
      if (response.status === 200) {
        signedInHere = folderUrl;
        remember(folderUrl);
        tell('');
        close(true);
      } else if (response.status === 401) {
        tell(say('The user name or the password is wrong.'));
        password.focus();
      } else {
        tell(say('The class folder did not sign you in ({1}).', httpStatus(response.status, say)));
      }
    }, function () {
      tell(say('The class folder\'s server cannot be reached.'));
    }).then(function () {
      byId('teacher-login-submit').disabled = false;
    });
  }

  // A key while the form is shown, seen before the lesson's handlers (which
  // it never reaches): Escape leaves the form.
  login.key = function (event) {
    if (event.type === 'keydown' && event.key === 'Escape') {
      event.preventDefault();
      close(false);
    }
  };

  // Shows the form for `folderUrl`; `done(signedIn)` once it is left.
  // `failed`: the text of why the last sign-in did not hold, if any.
  login.ask = function (folderUrl, done, failed) {
    var box = form();
    if (pending) close(false);
    pending = { folderUrl: folderUrl, done: done };
    if (!login.isOpen) opener = document.activeElement;
    login.isOpen = true;
    box.hidden = false;
    tell(failed || '');
    var user = byId('teacher-login-user');
    (user.value ? byId('teacher-login-password') : user).focus({ preventScroll: true });
  };

  // Ends the sign-in on the server; `done()` whatever the server answers,
  // since the page forgets it either way.
  login.signOut = function (folderUrl, done) {
    signedInHere = null;
    remember(null);
    withTimeout(new URL('.logout', folderUrl).href, {
      method: 'POST',
      credentials: 'same-origin',
      cache: 'no-store',
      redirect: 'manual',
    }).then(function (response) {
      done(response.status === 200);
    }, function () {
      done(false);
    });
  };

  return login;
}
