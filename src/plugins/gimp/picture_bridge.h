// SPDX-License-Identifier: MIT
#ifndef STRVIEW_GIMP_PICTURE_BRIDGE_H
#define STRVIEW_GIMP_PICTURE_BRIDGE_H
/* The GIMP plug-in's way into the program's formats. The plug-in itself is C
 * against libgimp; the formats are C++. This header is the whole of what the
 * two sides share: rows of R, G, B bytes go through it a band at a time, and
 * every failure comes back as text that names the file and the reason. No
 * exception ever crosses it. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum { STRVIEW_FILE_STR, STRVIEW_FILE_WAD } StrviewFileKind;

/* Where a picture being read goes. Rows are 3 * width bytes of red, green,
 * blue each (GEGL's "R'G'B' u8"), `stride` bytes apart. */
typedef struct {
    void *context;
    /* The picture's size, once the file's header is checked and before any
     * row is read. Returns NULL to go on, or the reason the picture cannot be
     * taken (static text), which then fails the load. */
    const char *(*begin)(void *context, int width, int height);
    /* Rows [top, top + count). */
    void (*rows)(void *context, int top, int count, const unsigned char *rgb, size_t stride);
} StrviewPictureSink;

/* Where a picture being written comes from: its size, and its rows on
 * request, written by `rows` as 3 * width bytes of red, green, blue each,
 * `stride` bytes apart. */
typedef struct {
    void *context;
    int width;
    int height;
    void (*rows)(void *context, int top, int count, unsigned char *rgb, size_t stride);
} StrviewPictureSource;

/* Reads the file into the sink, a band of rows at a time. NULL when the whole
 * picture was read; otherwise why not, naming the file (free it with
 * strview_free_text). */
char *strview_load(StrviewFileKind kind, const char *path, const StrviewPictureSink *sink);

/* Writes the picture as an STR file (converted as Save as Str converts it,
 * the old file replaced only once the new one is complete), or into the
 * pixel block of an existing WAD file (all or nothing, as Save in WAD).
 * NULL when written, with *note set to what the user should know (the width
 * cut or padded) or NULL; otherwise why not, naming the file, and the file
 * is as it was. Free both with strview_free_text. */
char *strview_save(StrviewFileKind kind, const char *path, const StrviewPictureSource *source, char **note);

/* A WAD's block is a stack of texture pages, 256 x 256 pixels each, page N
 * holding rows 256 N to 256 N + 255; the last page of a block whose height is
 * no multiple of 256 holds fewer rows. */
int strview_page_count(int rows);
int strview_page_of_row(int row);
int strview_page_first_row(int page);
/* The rows page `page` holds in a block of `rows` rows. */
int strview_page_rows(int page, int rows);
/* The layer name of page `page` of a block of `pages` pages: "page 07",
 * numbered so that the names sort (free it with strview_free_text). */
char *strview_page_name(int page, int pages);
/* Whether a layer's name carries a page number ("page 07", "Page-7"). */
int strview_names_a_page(const char *name);

/* A layer to go over the texture page its name carries. */
typedef struct {
    const char *name;
    /* Where it lies in the image. */
    int left;
    int top;
    StrviewPictureSource source;
} StrviewPageLayer;

/* Writes each layer over its page of the block of an existing WAD file, all
 * at once, as Save in WAD writes the whole block: every layer must lie at its
 * page's place and be as large as its page, every byte outside those pages
 * stays as it was, and the file is the old one or the new one, never a mix.
 * NULL when written; otherwise why not, naming the file, and the file is as
 * it was (free it with strview_free_text). */
char *strview_save_pages(const char *path, const StrviewPageLayer *layers, int count);

/* The failure of an export that has no picture to give, naming the file. */
char *strview_no_picture(const char *path);

void strview_free_text(char *text);

/* From now on a signal that ends the plug-in (GIMP quitting, a kill, a
 * limit) first removes the temporary file of an export under way, so that
 * nothing is left beside the file. Call once, before the first export. */
void strview_clean_up_on_signals(void);

#ifdef __cplusplus
}
#endif

#endif
