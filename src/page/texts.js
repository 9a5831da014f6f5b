// The page's texts in the teacher's language: the first of the browser's
// languages (navigator.languages, in the order the user prefers them) that
// has a catalogue here, English otherwise. A catalogue maps each English
// text to its translation, with "{1}", "{2}", ... where the page puts a
// name or a number; adding a language is adding a catalogue.
var catalogues = {
  tr: {
    'Download these files': 'Bu dosyaları indir',
    'Remove the files sent to the class folder': 'Sınıf klasörüne gönderilen dosyaları kaldır',
    'Class report': 'Sınıf raporu',
    'Download all': 'Tümünü indir',
    'Tap the screen for a key; where the lesson wants letters, a tap opens the keyboard. Teacher: hold a finger on the top right corner of the screen for 3 seconds to stop the lesson (F10); while a line is being typed, it stops at the next Enter.':
      'Bir tuş için ekrana dokunun; ders harf istediğinde bir dokunuş klavyeyi açar. Öğretmen: dersi durdurmak için (F10) parmağınızı ekranın sağ üst köşesinde 3 saniye tutun; bir satır yazılırken ders bir sonraki Enter ile durur.',
    'Keys for the lesson': 'Dersin tuşları',
    'Lesson screen': 'Ders ekranı',
    'The lesson has ended.': 'Ders bitti.',
    'Start again': 'Yeniden başlat',
    ' sent': ' gönderildi',
    '{1} score file kept in this browser': 'Bu tarayıcıda {1} puan dosyası saklanıyor',
    '{1} score files kept in this browser': 'Bu tarayıcıda {1} puan dosyası saklanıyor',
    '{1} score file saved on this visit, not kept': 'Bu ziyarette {1} puan dosyası kaydedildi, saklanmadı',
    '{1} score files saved on this visit, not kept': 'Bu ziyarette {1} puan dosyası kaydedildi, saklanmadı',
    'Saved: ': 'Kaydedildi: ',
    'Saved, not kept: download ': 'Kaydedildi, saklanmadı: indirin ',
    'Not kept in this browser: download ': 'Bu tarayıcıda saklanmadı: indirin ',
    'Score files cannot be kept in this browser: download each file when it is saved.':
      'Puan dosyaları bu tarayıcıda saklanamıyor: her dosyayı kaydedildiğinde indirin.',
    'Remove from this browser the {1} file that reached the class folder?':
      'Sınıf klasörüne ulaşan {1} dosya bu tarayıcıdan kaldırılsın mı?',
    'Remove from this browser the {1} files that reached the class folder?':
      'Sınıf klasörüne ulaşan {1} dosya bu tarayıcıdan kaldırılsın mı?',
    'Each score file saved here is also sent to the class folder.':
      'Burada kaydedilen her puan dosyası sınıf klasörüne de gönderilir.',
    'Sending {1} to the class folder…': '{1} sınıf klasörüne gönderiliyor…',
    '{1} has reached the class folder.': '{1} sınıf klasörüne ulaştı.',
    '{1} waits to be sent to the class folder: {2}.': '{1} sınıf klasörüne gönderilmeyi bekliyor: {2}.',
    '{1} was refused by the class folder ({2}).': '{1} sınıf klasörü tarafından reddedildi ({2}).',
    ' It is kept in this browser.': ' Bu tarayıcıda saklanıyor.',
    ' It is kept in this browser ({1} files wait).': ' Bu tarayıcıda saklanıyor ({1} dosya bekliyor).',
    ' This browser could not keep it: download it now.': ' Bu tarayıcı onu saklayamadı: hemen indirin.',
    ' This browser could not keep it.': ' Bu tarayıcı onu saklayamadı.',
    'login needed: the class folder asks for one ({1}), and stations send without one':
      'giriş gerekli: sınıf klasörü giriş istiyor ({1}), istasyonlar ise girişsiz gönderir',
    'the server sent it elsewhere (a redirect), so it was not stored':
      'sunucu onu başka yere yönlendirdi, bu yüzden saklanmadı',
    'the server answered {1} with a web page, which does not say it stored the file':
      'sunucu {1} yanıtını bir web sayfasıyla verdi; bu, dosyayı sakladığını söylemiyor',
    'the server answered {1}, which does not say it stored the file':
      'sunucu {1} yanıtını verdi; bu, dosyayı sakladığını söylemiyor',
    'the class folder answered HTTP 412 for {1} names in a row': 'sınıf klasörü art arda {1} ad için HTTP 412 yanıtını verdi',
    'the server answered {1}': 'sunucu {1} yanıtını verdi',
    'this computer is offline': 'bu bilgisayar çevrim dışı',
    'the server cannot be reached': 'sunucuya ulaşılamıyor',
    'Reading the score files…': 'Puan dosyaları okunuyor…',
    'Not read: {1}': 'Okunamadı: {1}',
    'The class folder: {1} score file.': 'Sınıf klasörü: {1} puan dosyası.',
    'The class folder: {1} score files.': 'Sınıf klasörü: {1} puan dosyası.',
    'This browser: {1} score file.': 'Bu tarayıcı: {1} puan dosyası.',
    'This browser: {1} score files.': 'Bu tarayıcı: {1} puan dosyası.',
    'Back to the lesson': 'Derse dön',
    'Save the report': 'Raporu kaydet',
    'The lesson could not start.': 'Ders başlayamadı.',
    'This page was updated on the server, but its program could not be loaded whole ({1}). Reload the page when the network is back; the score files kept in this browser are safe.':
      'Bu sayfa sunucuda güncellendi, ancak programı tam olarak yüklenemedi ({1}). Ağ geri geldiğinde sayfayı yeniden yükleyin; bu tarayıcıda saklanan puan dosyaları güvende.',
    'the program (zafirek2.wasm) could not be loaded': 'program (zafirek2.wasm) yüklenemedi',
    'the server holds another version of the program than of this page': 'sunucudaki programın sürümü bu sayfanınkinden farklı',
    'the class report could not be loaded': 'sınıf raporu yüklenemedi',
    // The class folder's settings.
    '{1} is not valid JSON: no class folder is used.': '{1} geçerli bir JSON değil: sınıf klasörü kullanılmıyor.',
    'classFolder in {1} is not text: no class folder is used.': '{1} içindeki classFolder bir metin değil: sınıf klasörü kullanılmıyor.',
    'classFolder in {1} is not a URL: no class folder is used.': '{1} içindeki classFolder bir URL değil: sınıf klasörü kullanılmıyor.',
    'classFolder in {1} must be an http or https URL.': '{1} içindeki classFolder bir http ya da https URL\'si olmalı.',
    'classFolder in {1} must not hold a user name or password.': '{1} içindeki classFolder kullanıcı adı ya da parola içermemeli.',
    '{1} could not be read ({2}): no class folder is used.': '{1} okunamadı ({2}): sınıf klasörü kullanılmıyor.',
    '{1}: no class folder is used.': '{1}: sınıf klasörü kullanılmıyor.',
    // Reading the class folder.
    'the list of files': 'dosya listesi',
    'The class folder\'s listing': 'Sınıf klasörünün listesi',
    'The class folder asks for the teacher\'s login ({1}): {2} was not read.':
      'Sınıf klasörü öğretmen girişi istiyor ({1}): {2} okunamadı.',
    'The class folder refused to be read here ({1}): this station may only send files.':
      'Sınıf klasörü buradan okunmaya izin vermedi ({1}): bu istasyon yalnızca dosya gönderebilir.',
    'The class folder could not be read ({1}).': 'Sınıf klasörü okunamadı ({1}).',
    'The class folder\'s server cannot be reached.': 'Sınıf klasörünün sunucusuna ulaşılamıyor.',
    'The class folder\'s server cannot be reached ({1}).': 'Sınıf klasörünün sunucusuna ulaşılamıyor ({1}).',
    'The class folder gave a listing that is not a WebDAV answer.': 'Sınıf klasörünün verdiği liste bir WebDAV yanıtı değil.',
    'The class folder holds more than {1} score files.': 'Sınıf klasöründe {1} puan dosyasından fazlası var.',
    'The class folder\'s files are too large together.': 'Sınıf klasöründeki dosyalar toplamda çok büyük.',
    'The class folder sent the page elsewhere ({1}): not followed.':
      'Sınıf klasörü sayfayı başka bir yere yönlendirdi ({1}): yönlendirme izlenmedi.',
    'not read': 'okunamadı',
    // Requests to the server.
    'no answer within {1} s': '{1} saniye içinde yanıt gelmedi',
    '{1} was not read within {2} s': '{1} {2} saniye içinde okunamadı',
    '{1} was not read whole': '{1} tam olarak okunamadı',
    '{1} is too large': '{1} çok büyük',
    '{1} is too large ({2} bytes)': '{1} çok büyük ({2} bayt)',
    '{1} is too large (more than {2} bytes)': '{1} çok büyük ({2} bayttan fazla)',
    // HTTP's names of its answers.
    'Bad Request': 'Hatalı İstek',
    'Unauthorized': 'Yetkisiz',
    'Forbidden': 'Yasak',
    'Not Found': 'Bulunamadı',
    'Method Not Allowed': 'İzin Verilmeyen Yöntem',
    'Conflict': 'Çakışma',
    'Length Required': 'Uzunluk Gerekli',
    'Content Too Large': 'İçerik Çok Büyük',
    'URI Too Long': 'URI Çok Uzun',
    'Unsupported Media Type': 'Desteklenmeyen Ortam Türü',
    'Locked': 'Kilitli',
    'Internal Server Error': 'Sunucu İç Hatası',
    'Bad Gateway': 'Hatalı Ağ Geçidi',
    'Service Unavailable': 'Hizmet Kullanılamıyor',
    'Gateway Timeout': 'Ağ Geçidi Zaman Aşımı',
    'Insufficient Storage': 'Yetersiz Depolama Alanı',
    // The teacher's sign-in.
    'Sign in to the class folder': 'Sınıf klasörüne giriş',
    'The class folder asks for the teacher\'s name and password.': 'Sınıf klasörü öğretmenin adını ve parolasını istiyor.',
    'User name': 'Kullanıcı adı',
    'Password': 'Parola',
    'Sign in': 'Giriş yap',
    'Sign out': 'Çıkış yap',
    'Type the user name and the password.': 'Kullanıcı adını ve parolayı yazın.',
    'Signing in…': 'Giriş yapılıyor…',
    'The user name or the password is wrong.': 'Kullanıcı adı ya da parola yanlış.',
    'The class folder did not sign you in ({1}).': 'Sınıf klasörü girişinizi kabul etmedi ({1}).',
    'The class folder took the sign-in but still asks for it: its server keeps no sign-ins.':
      'Sınıf klasörü girişi kabul etti ama yine de giriş istiyor: sunucusu girişleri saklamıyor.',
    'Signed out of the class folder.': 'Sınıf klasöründen çıkış yapıldı.',
    'Signed out on this page; the class folder did not confirm it.': 'Bu sayfada çıkış yapıldı; sınıf klasörü bunu doğrulamadı.',
  },
};

// Every catalogue, for the check that each has every text the page says.
export function everyCatalogue() {
  return JSON.parse(JSON.stringify(catalogues));
}

// A text said later, where it is only written down (a table of texts): the
// English as it is, marked for the catalogues' check.
export function toSay(english) {
  return english;
}

// A failure the page tells the teacher of. `kind` names it for the code that
// acts on it, never its wording; the English and its values, as say() takes
// them, say it in the teacher's language (say.problem).
export function Problem(kind, english) {
  this.kind = kind;
  this.text = Array.prototype.slice.call(arguments, 1);
  this.message = putValues(english, this.text);
}
Problem.prototype = Object.create(Error.prototype);
Problem.prototype.constructor = Problem;
Problem.prototype.name = 'Problem';

// `text` with "{n}" replaced by values[n].
function putValues(text, values) {
  return text.replace(/\{(\d)\}/g, function (all, n) {
    return n < values.length ? String(values[n]) : all;
  });
}

// The language to speak: a catalogue's, or "en".
export function chooseLanguage(languages) {
  var list = languages || [];
  for (var i = 0; i < list.length; i++) {
    var primary = String(list[i]).toLowerCase().split('-')[0];
    if (primary === 'en') return 'en';
    if (Object.prototype.hasOwnProperty.call(catalogues, primary)) return primary;
  }
  return 'en';
}

// `say(english, value1, value2, ...)`: the text in the chosen language with
// its values put in.
export function makeTexts(languages) {
  var language = chooseLanguage(languages);
  var catalogue = catalogues[language] || {};
  function say(english) {
    return putValues(Object.prototype.hasOwnProperty.call(catalogue, english) ? catalogue[english] : english, arguments);
  }
  say.language = language;
  // Any failure as the teacher reads it: a Problem in the language, anything
  // else (the browser's own) as it came.
  say.problem = function (error) {
    if (error instanceof Problem) return say.apply(null, error.text);
    return error && error.message ? error.message : String(error);
  };
  // The page's own markup: each element marked data-say takes its text in
  // the language, each marked data-say-label its aria-label.
  say.translatePage = function (doc) {
    doc.documentElement.lang = language;
    doc.querySelectorAll('[data-say]').forEach(function (element) {
      element.textContent = say(element.textContent.trim().replace(/\s+/g, ' '));
    });
    doc.querySelectorAll('[data-say-label]').forEach(function (element) {
      element.setAttribute('aria-label', say(element.getAttribute('aria-label')));
    });
  };
  return say;
}
