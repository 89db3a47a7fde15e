// The words on the game's screen for a screen reader: a visually hidden
// polite live region holding the rows of text the game printed, one
// paragraph a row, as Module.onKestovanWords hears them (the device tells
// them only when they change, never at a blink). A row that stays as it was
// keeps its paragraph, so that only what changed is read out.
var KestovanScreenWords = (function () {
  'use strict';
  const region = document.getElementById('screen-words');

  function show(text) {
    const rows = text === '' ? [] : text.split('\n');
    rows.forEach(function (row, index) {
      let paragraph = region.children[index];
      if (!paragraph) {
        paragraph = document.createElement('p');
        region.append(paragraph);
      }
      if (paragraph.textContent !== row) paragraph.textContent = row;
    });
    while (region.children.length > rows.length) region.lastElementChild.remove();
  }

  Module.onKestovanWords = show;
  return {region: region};
})();
