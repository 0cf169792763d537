// dlclose that keeps every library mapped: memory held by a library that SDL loads and
// unloads again (its video and audio drivers) stays reachable, so LeakSanitizer neither
// loses its stacks nor reports it as leaked. Preloaded in the sanitizer test run only.
int dlclose(void *handle) {
  (void)handle;
  return 0;
}
