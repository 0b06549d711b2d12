/* VELDOR in a web page: the compiler, the tools and the editor server on
 * bytes in memory, for a WebAssembly module. No function touches a file.
 *
 * Every function returns a result that the caller frees with veldor_free;
 * the bytes of its parts belong to it. A text part is UTF-8 (or whatever
 * bytes the script held), without a terminating zero. */
#ifndef VELDOR_WEB_H
#define VELDOR_WEB_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VeldorBytes {
  const unsigned char* data;
  unsigned size;
} VeldorBytes;

typedef struct VeldorResult {
  int status;     /* the exit status of the command line */
  unsigned count; /* how many of the parts are set */
  VeldorBytes parts[4];
} VeldorResult;

/* Compiles a script, standalone (integrated 0) or integrated. Parts: 0 the
 * AdventureFile, 1 RES.TMP (empty when standalone), 2 the console text. */
VeldorResult* veldor_compile(const unsigned char* script, unsigned size, int integrated);

/* veldor-tool's subcommands on a script; `name` is the file name the output
 * shows. Parts: 0 standard output, 1 standard error. */
VeldorResult* veldor_check(const unsigned char* script, unsigned size,
                           const char* name); /* check --format=json */
VeldorResult* veldor_list(const unsigned char* script, unsigned size, const char* name);
VeldorResult* veldor_fmt(const unsigned char* script, unsigned size,
                         const char* name); /* the formatted script */
VeldorResult* veldor_graph(const unsigned char* script, unsigned size, const char* name); /* DOT */

/* veldor-tool's subcommands on an AdventureFile. Parts: 0 standard output,
 * 1 standard error. */
VeldorResult* veldor_dump(const unsigned char* adventure, unsigned size, const char* name);
VeldorResult* veldor_decompile(const unsigned char* adventure, unsigned size, const char* name);

/* The editor server: one message body of the protocol (JSON, without its
 * header) in; part 0 is a JSON array of the bodies the server answers with,
 * responses and notifications in order, and part 1 what it logs. Status 0,
 * or the server's exit status once `exit` has arrived. One server lives for
 * the life of the module. */
VeldorResult* veldor_lsp(const unsigned char* message, unsigned size);

void veldor_free(VeldorResult* result);

#ifdef __cplusplus
}
#endif

#endif
