function post(name, body) { window.webkit.messageHandlers[name].postMessage(body); }
// The app keeps the pictures for its viewer and opens the one tapped.
var pictures = document.querySelectorAll("img.post-img");
post("postOriginalArticleImageUrl", pictures.map(function (img) { return img.src; }));
pictures.forEach(function (img, i) {
  img.addEventListener("click", function () { post("actionOriginalArticleImageClick", i); });
});
