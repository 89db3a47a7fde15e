// The words of the game for a screen reader: a visually hidden polite live
// region holding the rows of text the game printed, one paragraph a row, as
// Module.onKestovanWords hears them (the device tells them only when they
// change, never at a blink), and after them the words that tell the picture,
// one paragraph each, as Module.onKestovanPictureWords hears them. A row that
// stays as it was keeps its paragraph, so that only what changed is read
// out; words that keep none told earlier take the place of those.
var KestovanScreenWords = (function () {
  'use strict';
  const region = document.getElementById('screen-words');
  const rows = region.appendChild(document.createElement('div'));
  const pictureWords = region.appendChild(document.createElement('div'));

  function show(text) {
    const shown = text === '' ? [] : text.split('\n');
    shown.forEach(function (row, index) {
      let paragraph = rows.children[index];
      if (!paragraph) {
        paragraph = document.createElement('p');
        rows.append(paragraph);
      }
      if (paragraph.textContent !== row) paragraph.textContent = row;
    });
    while (rows.children.length > shown.length) rows.lastElementChild.remove();
  }

  function tell(text, keepEarlier) {
    const paragraph = document.createElement('p');
    paragraph.textContent = text;
    if (keepEarlier) {
      pictureWords.append(paragraph);
    } else {
      pictureWords.replaceChildren(paragraph);
    }
  }

  Module.onKestovanWords = show;
  Module.onKestovanPictureWords = tell;
  return {region: region};
})();
