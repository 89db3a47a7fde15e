// Key files as the page reads and shares them: a file beside the page
// (play=), and a whole key file carried in the page's link (#game=, the key
// file's bytes compressed with raw DEFLATE and written in base64url without
// padding). Either is read as bytes, NUL bytes and all, and at most 1 MiB.
var KestovanKeyFiles = (function () {
  'use strict';
  const largest = 1 << 20;  // bytes: far more than any game needs
  const tooLarge = 'it is larger than a key file can be (1 MiB)';
  const linkField = 'game=';

  // The bytes of a stream, given up as soon as they pass `largest`.
  async function readAtMost(stream, fail) {
    const reader = stream.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      size += value.length;
      if (size > largest) {
        reader.cancel().catch(() => {});
        throw fail(tooLarge);
      }
      chunks.push(value);
    }
    return new Uint8Array(await new Blob(chunks).arrayBuffer());
  }

  // A key file beside the page, on the page's own site, its progress shown
  // as it comes. A length the server announces over the limit is refused
  // before any of the body is read.
  async function fetchKeyFile(name) {
    const fail = (why) => new Error(`cannot read ${name}: ${why}`);
    if (name === '') throw new Error('play= names no key file');
    const address = new URL(name, document.baseURI);
    if (address.origin !== location.origin) throw fail('it is not on this page\'s site');
    const onProgress = (loaded, total) => KestovanLoading.showProgress(name, loaded, total);
    return KestovanLoading.fetchWhole(address, fail, {largest, tooLarge, onProgress});
  }

  function toBase64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new Error('it is no base64url');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice((text.length + 3) % 4));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  // The link to this page that carries the key file `bytes`.
  async function gameLink(bytes) {
    const compressed = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const deflated = new Uint8Array(await new Response(compressed).arrayBuffer());
    return `${location.origin}${location.pathname}#${linkField}${toBase64url(deflated)}`;
  }

  // The text after #game= in a link's fragment, or null for another fragment.
  function linkedGame(fragment) {
    return fragment.startsWith(`#${linkField}`) ? fragment.slice(linkField.length + 1) : null;
  }

  // The key file a link's #game= carries.
  async function readLinkedGame(encoded) {
    const fail = (why) => new Error(`cannot read the shared game: its link is damaged (${why})`);
    let deflated;
    try {
      deflated = fromBase64url(encoded);
    } catch (error) {
      throw fail(error.message);
    }
    if (deflated.length === 0) throw fail('it is empty');
    const inflated = new Blob([deflated]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    try {
      return await readAtMost(inflated, fail);
    } catch (error) {
      throw error.message.startsWith('cannot read') ? error : fail('it is no raw DEFLATE');
    }
  }

  return {fetchKeyFile, gameLink, linkedGame, readLinkedGame};
})();
