/* SPDX-License-Identifier: MIT */
/* GIMP opens STR and WAD files and exports to them, through the program's own
 * readers and writers (picture_bridge.h). This file is only GIMP's side:
 * the procedures GIMP calls, the image a picture goes into, and the image's
 * pixels as the picture to export. Every failure goes back to GIMP as the
 * procedure's error, which GIMP shows; nothing here ends the process. */

#include "picture_bridge.h"

#include "formats/format_names.h"

#include <libgimp/gimp.h>

#include <string.h>

/* One entry for each kind of file: the names its two procedures are installed under, the texts
   GIMP shows, and the kind handed to the bridge. query installs from this table and run looks the
   called name up in it, so the names agree on both sides. */
typedef struct {
    const char *load_procedure;
    const char *export_procedure;
    const char *extension;
    const char *mime_type;
    const char *label;
    const char *load_help;
    const char *export_help;
    StrviewFileKind kind;
} FileType;

/* STR files carry no mark of their own, and a WAD file's table is checked by
 * its reader when it is opened: both are known by their extension. */
static const FileType file_types[] = {
    {"file-str-load", "file-str-save", STRVIEW_STR_EXTENSION, STRVIEW_STR_MIME_TYPE, STRVIEW_STR_DESCRIPTION,
     "Opens an STR file: 640 pixels of 15-bit colour a row, as many rows as the file holds.",
     "Exports the image, its visible layers flattened, as an STR file of 640 pixels a row: a wider image "
     "loses its columns from 640 on, a narrower one is filled out with white. The old file is replaced "
     "only once the new one is complete.",
     STRVIEW_FILE_STR},
    {"file-wad-load", "file-wad-save", STRVIEW_WAD_EXTENSION, STRVIEW_WAD_MIME_TYPE, STRVIEW_WAD_DESCRIPTION,
     "Opens the pixel block of a WAD file as one RGB layer, 256 pixels wide.",
     "Writes the image, its visible layers flattened, over the pixel block of an existing WAD file. The "
     "image must be 256 pixels wide and as many rows high as the block holds. An image whose layers are all "
     "named for texture pages (\"page 03\"), as one opened with a layer per page, is written a layer over "
     "its page instead: each layer must lie at its page's place and be as large as its page, and the pages "
     "it has no layer for are kept. Everything else in the file is kept, and the file is either the old one "
     "or the new one, never a mix.",
     STRVIEW_FILE_WAD},
};

/* A WAD's block with a layer per texture page: a procedure GIMP matches to
 * no file by itself, so that a WAD still opens as one tall image; the Open
 * dialog's "Select File Type" list offers it, and scripts call it by name.
 * GIMP 2.10 asks a file plug-in for no options before it opens a file, and a
 * dialog on every open would cost every user a click for what some want. */
static const char pages_load_procedure[] = "file-wad-pages-load";
static const char pages_label[] = STRVIEW_WAD_DESCRIPTION ", one layer per page";
static const char pages_help[] =
    "Opens the pixel block of a WAD file with a layer for each 256 x 256 texture page, named \"page 00\", "
    "\"page 01\" and so on, page N placed 256 N rows down, so that together they show the block as one tall "
    "image; a last page the block holds only in part is a layer of fewer rows. Exported into a WAD file, "
    "each layer goes back over its own page.";

/* Rows cross the bridge in this babl format: 3 bytes a pixel, red first, no alpha. GEGL converts
   between it and the layer's own format, so neither put_rows nor get_rows touches single pixels. */
static const char rgb_format[] = "R'G'B' u8";

static void query(void);
static void run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals, GimpParam **return_vals);

/* The two NULLs are the init and quit hooks, which have no work here. GIMP starts the plug-in with
   query to learn its procedures, and with run to carry one out. */
const GimpPlugInInfo PLUG_IN_INFO = {NULL, NULL, query, run};

MAIN()

static void query(void)
{
    static const GimpParamDef load_args[] = {
        {GIMP_PDB_INT32, "run-mode", "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }"},
        {GIMP_PDB_STRING, "filename", "The name of the file to load"},
        {GIMP_PDB_STRING, "raw-filename", "The name entered"},
    };
    static const GimpParamDef load_results[] = {
        {GIMP_PDB_IMAGE, "image", "Output image"},
    };
    static const GimpParamDef export_args[] = {
        {GIMP_PDB_INT32, "run-mode", "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }"},
        {GIMP_PDB_IMAGE, "image", "Input image"},
        {GIMP_PDB_DRAWABLE, "drawable", "Not used: the image's visible layers are exported, flattened"},
        {GIMP_PDB_STRING, "filename", "The name of the file to export the image in"},
        {GIMP_PDB_STRING, "raw-filename", "The name entered"},
    };

    for (gsize i = 0; i < G_N_ELEMENTS(file_types); ++i) {
        const FileType *type = &file_types[i];
        gimp_install_procedure(type->load_procedure, type->load_help, type->load_help, "strview", "strview", "2025",
                               type->label, NULL, GIMP_PLUGIN, G_N_ELEMENTS(load_args), G_N_ELEMENTS(load_results),
                               load_args, load_results);
        gimp_register_file_handler_mime(type->load_procedure, type->mime_type);
        gimp_register_load_handler(type->load_procedure, type->extension, "");

        if (type->kind == STRVIEW_FILE_WAD) {
            gimp_install_procedure(pages_load_procedure, pages_help, pages_help, "strview", "strview", "2025",
                                   pages_label, NULL, GIMP_PLUGIN, G_N_ELEMENTS(load_args), G_N_ELEMENTS(load_results),
                                   load_args, load_results);
            gimp_register_load_handler(pages_load_procedure, "", "");
        }

        gimp_install_procedure(type->export_procedure, type->export_help, type->export_help, "strview", "strview",
                               "2025", type->label, "*", GIMP_PLUGIN, G_N_ELEMENTS(export_args), 0, export_args, NULL);
        gimp_register_file_handler_mime(type->export_procedure, type->mime_type);
        gimp_register_save_handler(type->export_procedure, type->extension, "");
    }
}

/* --- Opening ------------------------------------------------------------- */

typedef struct {
    const char *filename;
    gboolean as_pages;
    gint32 image;
    /* The buffer of the one layer, or of each page's layer. */
    GeglBuffer **buffers;
    int buffer_count;
    int height;
} OpeningImage;

/* A layer of the image, its pixels then put in through its buffer. */
static const char *add_layer(OpeningImage *opening, const char *name, int width, int height, int top)
{
    const gint32 layer =
        gimp_layer_new(opening->image, name, width, height, GIMP_RGB_IMAGE, 100.0, GIMP_LAYER_MODE_NORMAL);

    /* Each below the one before: page 00 heads the Layers dialog's list. */
    if (layer == -1 || !gimp_image_insert_layer(opening->image, layer, -1, opening->buffer_count) ||
        !gimp_layer_set_offsets(layer, 0, top))
        return "GIMP could not make a layer of that size";
    opening->buffers[opening->buffer_count++] = gimp_drawable_get_buffer(layer);
    return NULL;
}

static const char *begin_image(void *context, int width, int height)
{
    OpeningImage *opening = context;
    const int layer_count = opening->as_pages ? strview_page_count(height) : 1;
    const char *failure = NULL;

    if (width > GIMP_MAX_IMAGE_SIZE || height > GIMP_MAX_IMAGE_SIZE)
        return "The picture is larger than GIMP's largest image (524288 pixels a side)";
    opening->image = gimp_image_new(width, height, GIMP_RGB);
    if (opening->image == -1)
        return "GIMP could not make an image of that size";
    opening->buffers = g_new0(GeglBuffer *, (gsize)layer_count);
    if (!opening->as_pages)
        failure = add_layer(opening, "Background", width, height, 0);
    for (int page = 0; opening->as_pages && page < layer_count && failure == NULL; ++page) {
        char *name = strview_page_name(page, layer_count);
        failure = add_layer(opening, name, width, strview_page_rows(page, height), strview_page_first_row(page));
        strview_free_text(name);
    }
    if (failure != NULL)
        return failure;
    gimp_image_set_filename(opening->image, opening->filename);
    opening->height = height;
    return NULL;
}

static void put_rows(void *context, int top, int count, const unsigned char *rgb, size_t stride)
{
    OpeningImage *opening = context;

    /* A band may run over from one page into the next. */
    for (int y = top; y < top + count;) {
        const int page = opening->as_pages ? strview_page_of_row(y) : 0;
        GeglBuffer *buffer = opening->buffers[page];
        const int first = opening->as_pages ? strview_page_first_row(page) : 0;
        const int rows = MIN(top + count, first + gegl_buffer_get_height(buffer)) - y;

        gegl_buffer_set(buffer, GEGL_RECTANGLE(0, y - first, gegl_buffer_get_width(buffer), rows), 0,
                        babl_format(rgb_format), rgb + (size_t)(y - top) * stride, (gint)stride);
        y += rows;
    }
    gimp_progress_update((gdouble)(top + count) / opening->height);
}

/* The new image, or -1 with *failure set. */
static gint32 open_file(const FileType *type, gboolean as_pages, const char *filename, char **failure)
{
    OpeningImage opening = {filename, as_pages, -1, NULL, 0, 0};
    const StrviewPictureSink sink = {&opening, begin_image, put_rows};

    gimp_progress_init_printf("Opening '%s'", gimp_filename_to_utf8(filename));
    *failure = strview_load(type->kind, filename, &sink);
    for (int i = 0; i < opening.buffer_count; ++i)
        g_object_unref(opening.buffers[i]);
    g_free(opening.buffers);
    if (*failure != NULL && opening.image != -1) {
        gimp_image_delete(opening.image);
        opening.image = -1;
    }
    gimp_progress_update(1.0);
    return opening.image;
}

/* --- Exporting ----------------------------------------------------------- */

/* A layer whose pixels are the image as it looks: the only layer when that
 * is so, otherwise the flattened layer of a copy (*copy), so that the image
 * itself is left as it is. -1 when nothing is visible. */
static gint32 visible_pixels(gint32 image, gint32 *copy)
{
    gint layer_count = 0;
    gint *layers = gimp_image_get_layers(image, &layer_count);
    gint32 layer = layer_count == 1 ? layers[0] : -1;
    gint x = 0, y = 0;
    gint32 flattened;

    g_free(layers);
    *copy = -1;
    if (layer != -1 && gimp_item_get_visible(layer) && !gimp_drawable_has_alpha(layer) &&
        gimp_layer_get_mask(layer) == -1 && gimp_layer_get_opacity(layer) == 100.0 &&
        gimp_layer_get_mode(layer) == GIMP_LAYER_MODE_NORMAL && gimp_drawable_offsets(layer, &x, &y) && x == 0 &&
        y == 0 && gimp_drawable_width(layer) == gimp_image_width(image) &&
        gimp_drawable_height(layer) == gimp_image_height(image))
        return layer;

    *copy = gimp_image_duplicate(image);
    if (*copy == -1)
        return -1;
    /* An image with no visible layer can't be flattened: that is this
     * export's failure, reported as such, not GIMP's own message. */
    gimp_plugin_set_pdb_error_handler(GIMP_PDB_ERROR_HANDLER_PLUGIN);
    flattened = gimp_image_flatten(*copy);
    gimp_plugin_set_pdb_error_handler(GIMP_PDB_ERROR_HANDLER_INTERNAL);
    return flattened;
}

/* A layer's pixels, and where its rows stand in all the rows exported, for
 * the progress bar. */
typedef struct {
    GeglBuffer *buffer;
    int rows_before;
    int rows_in_all;
} ExportedImage;

static void get_rows(void *context, int top, int count, unsigned char *rgb, size_t stride)
{
    ExportedImage *exported = context;

    gegl_buffer_get(exported->buffer, GEGL_RECTANGLE(0, top, gegl_buffer_get_width(exported->buffer), count), 1.0,
                    babl_format(rgb_format), rgb, (gint)stride, GEGL_ABYSS_NONE);
    gimp_progress_update((gdouble)(exported->rows_before + top + count) / exported->rows_in_all);
}

/* The image's layers when every one is named for a texture page ("page 03"),
 * as a WAD opened with a layer per page gives them; NULL otherwise, and for
 * an image that GIMP or another loader made, whose layers are named
 * otherwise ("Background"). Free it with g_free. */
static gint *page_layers(gint32 image, gint *count)
{
    gint *layers = gimp_image_get_layers(image, count);
    gboolean all_pages = *count > 0;

    for (gint i = 0; i < *count && all_pages; ++i) {
        gchar *name = gimp_item_get_name(layers[i]);
        all_pages = !gimp_item_is_group(layers[i]) && strview_names_a_page(name);
        g_free(name);
    }
    if (!all_pages) {
        g_free(layers);
        return NULL;
    }
    return layers;
}

/* Each layer over the page its name carries, its own pixels as they are. */
static char *export_pages(const gint *layers, gint count, const char *filename)
{
    ExportedImage *exported = g_new0(ExportedImage, (gsize)count);
    StrviewPageLayer *pages = g_new0(StrviewPageLayer, (gsize)count);
    int rows_in_all = 0;
    char *failure;

    for (gint i = 0; i < count; ++i)
        rows_in_all += gimp_drawable_height(layers[i]);
    for (gint i = 0, rows_before = 0; i < count; rows_before += pages[i].source.height, ++i) {
        StrviewPageLayer *page = &pages[i];
        exported[i] = (ExportedImage){gimp_drawable_get_buffer(layers[i]), rows_before, rows_in_all};
        page->name = gimp_item_get_name(layers[i]);
        gimp_drawable_offsets(layers[i], &page->left, &page->top);
        page->source = (StrviewPictureSource){&exported[i], gimp_drawable_width(layers[i]),
                                              gimp_drawable_height(layers[i]), get_rows};
    }
    gimp_progress_init_printf("Exporting '%s'", gimp_filename_to_utf8(filename));
    failure = strview_save_pages(filename, pages, count);
    gimp_progress_update(1.0);
    for (gint i = 0; i < count; ++i) {
        g_object_unref(exported[i].buffer);
        g_free((gchar *)pages[i].name);
    }
    g_free(pages);
    g_free(exported);
    return failure;
}

/* NULL when exported; otherwise why not. */
static char *export_image(const FileType *type, gint32 image, const char *filename)
{
    gint32 copy = -1;
    gint32 layer;
    char *failure = NULL;
    char *note = NULL;
    gint page_count = 0;
    gint *pages = type->kind == STRVIEW_FILE_WAD ? page_layers(image, &page_count) : NULL;

    if (pages != NULL) {
        failure = export_pages(pages, page_count, filename);
        g_free(pages);
        return failure;
    }
    layer = visible_pixels(image, &copy);
    if (layer == -1) {
        failure = strview_no_picture(filename);
    } else {
        ExportedImage exported = {gimp_drawable_get_buffer(layer), 0, gimp_drawable_height(layer)};
        const StrviewPictureSource source = {&exported, gimp_drawable_width(layer), exported.rows_in_all, get_rows};

        gimp_progress_init_printf("Exporting '%s'", gimp_filename_to_utf8(filename));
        failure = strview_save(type->kind, filename, &source, &note);
        g_object_unref(exported.buffer);
        gimp_progress_update(1.0);
    }
    if (copy != -1)
        gimp_image_delete(copy);
    if (note != NULL)
        gimp_message(note);
    strview_free_text(note);
    return failure;
}

/* --- The procedures ------------------------------------------------------ */

static void run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals, GimpParam **return_vals)
{
    static GimpParam values[2];
    /* GIMP reads the error's text after this returns. */
    static gchar *failure_text = NULL;
    GimpPDBStatusType status = GIMP_PDB_CALLING_ERROR;
    static gboolean cleaning_up = FALSE;
    char *failure = NULL;

    /* Before GEGL starts its threads, and over libgimp's own handlers, which
     * end the plug-in without a thought for its files. */
    if (!cleaning_up) {
        strview_clean_up_on_signals();
        cleaning_up = TRUE;
    }
    *nreturn_vals = 1;
    *return_vals = values;
    gegl_init(NULL, NULL);

    for (gsize i = 0; i < G_N_ELEMENTS(file_types); ++i) {
        const FileType *type = &file_types[i];
        const gboolean as_pages = type->kind == STRVIEW_FILE_WAD && strcmp(name, pages_load_procedure) == 0;
        if ((as_pages || strcmp(name, type->load_procedure) == 0) && nparams >= 3 && param[1].data.d_string != NULL) {
            const gint32 image = open_file(type, as_pages, param[1].data.d_string, &failure);
            status = GIMP_PDB_SUCCESS;
            if (image != -1) {
                *nreturn_vals = 2;
                values[1].type = GIMP_PDB_IMAGE;
                values[1].data.d_image = image;
            }
        } else if (strcmp(name, type->export_procedure) == 0 && nparams >= 4 && param[3].data.d_string != NULL) {
            failure = export_image(type, param[1].data.d_image, param[3].data.d_string);
            status = GIMP_PDB_SUCCESS;
        }
    }

    if (failure != NULL) {
        g_free(failure_text);
        failure_text = g_strdup(failure);
        strview_free_text(failure);
        status = GIMP_PDB_EXECUTION_ERROR;
        *nreturn_vals = 2;
        values[1].type = GIMP_PDB_STRING;
        values[1].data.d_string = failure_text;
    }
    values[0].type = GIMP_PDB_STATUS;
    values[0].data.d_status = status;
}
