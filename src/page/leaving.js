// Every way out keeps the lesson so far: the page hidden (a phone may never
// show it again), closed, reloaded, left for another page or frozen. While
// answers are in no save, the browser asks before the page goes.

// `keepLesson()` hands the lesson so far to the page's keep at once;
// `unsavedAnswers()` says whether leaving now would lose answers.
export function startLeaving(keepLesson, unsavedAnswers) {
  var keep = function () { keepLesson(); };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') keep();
  });
  window.addEventListener('pagehide', keep);
  document.addEventListener('freeze', keep);
  window.addEventListener('beforeunload', function (event) {
    keep();
    if (!unsavedAnswers()) return;
    event.preventDefault();
    event.returnValue = '';  // the browser's own question, in its own words
  });
}
