// Counts this browser's visits to the page, in its local storage.
"use strict";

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
});
