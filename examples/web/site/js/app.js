// Counts this browser's visits to the page, in its local storage, shows the
// path it was opened at (the server answers an app's own paths with this
// page), and says what the browser made of the other files.
"use strict";

async function checks() {
  const found = [];
  // The style sheet: the header's rule applies.
  const header = document.querySelector("header");
  if (getComputedStyle(header).display === "flex") found.push("style");
  // The font: loaded, and used by the counter.
  try {
    await document.fonts.load('1em "Marovex Segments"', "0123456789");
    if (document.fonts.check('1em "Marovex Segments"', "0123456789")) found.push("font");
  } catch (error) {
    // Not loaded: left out of the list.
  }
  // The image: fetched and decoded, at its own size.
  const logo = document.getElementById("logo");
  try {
    await logo.decode();
    if (logo.naturalWidth === 128 && logo.naturalHeight === 128) found.push("image");
  } catch (error) {
    // Not decoded: left out of the list.
  }
  found.push("script");
  return found.join(" ");
}

document.addEventListener("DOMContentLoaded", () => {
  const output = document.getElementById("visits");
  let visits = 0;
  try {
    visits = Number(window.localStorage.getItem("visits") || "0") + 1;
    window.localStorage.setItem("visits", String(visits));
  } catch (error) {
    // Storage can be switched off; the page works without it.
    visits = 1;
  }
  output.textContent = String(visits);
  document.getElementById("route").textContent = window.location.pathname;
  checks().then((found) => {
    document.getElementById("checks").textContent = found;
  });
});
