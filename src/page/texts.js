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
    'The class folder\'s server cannot be reached.': 'Sınıf klasörünün sunucusuna ulaşılamıyor.',
    'The class folder took the sign-in but still asks for it: its server keeps no sign-ins.':
      'Sınıf klasörü girişi kabul etti ama yine de giriş istiyor: sunucusu girişleri saklamıyor.',
    'Signed out of the class folder.': 'Sınıf klasöründen çıkış yapıldı.',
    'Signed out on this page; the class folder did not confirm it.': 'Bu sayfada çıkış yapıldı; sınıf klasörü bunu doğrulamadı.',
  },
};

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
    var text = Object.prototype.hasOwnProperty.call(catalogue, english) ? catalogue[english] : english;
    var values = arguments;
    return text.replace(/\{(\d)\}/g, function (all, n) {
      return n < values.length ? String(values[n]) : all;
    });
  }
  say.language = language;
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
