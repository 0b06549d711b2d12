// The compiler, its tools and the language server, run off the page's
// thread: each message names a function of the module and its arguments, and
// is answered with the function's result under the same id.
const veldor = import("./veldor-api.mjs").then((api) => api.loadVeldor());

self.onmessage = async ({ data: { id, call, args } }) => {
  try {
    const module = await veldor;
    self.postMessage({ id, result: module[call](...args) });
  } catch (error) {
    self.postMessage({ id, error: String(error && error.stack || error) });
  }
};
