/* SPDX-License-Identifier: MIT */
/* Opens one file through gdk-pixbuf as a viewer would, for
 * bench/hostile-plugins.sh: by name, or fed to a loader of a MIME type in
 * pieces (stopping at the first refusal, as a viewer does).
 *   plugin_probe_pixbuf file PATH
 *   plugin_probe_pixbuf feed MIME PATH PIECE [MOST-BYTES]
 * Prints "WxH" or "refused: why". */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int report(GdkPixbuf *pixbuf, GError *error)
{
    if (pixbuf != NULL) {
        printf("%dx%d\n", gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
        return 0;
    }
    printf("refused: %s\n", error != NULL ? error->message : "(no reason)");
    return 1;
}

int main(int argc, char **argv)
{
    GError *error = NULL;
    if (argc == 3 && strcmp(argv[1], "file") == 0) {
        GdkPixbuf *pixbuf = gdk_pixbuf_new_from_file(argv[2], &error);
        return report(pixbuf, error);
    }
    if (argc < 5 || strcmp(argv[1], "feed") != 0) {
        fprintf(stderr, "usage: %s file PATH | feed MIME PATH PIECE [MOST-BYTES]\n", argv[0]);
        return 2;
    }
    GdkPixbufLoader *loader = gdk_pixbuf_loader_new_with_mime_type(argv[2], &error);
    FILE *in = fopen(argv[3], "rb");
    const size_t piece = strtoul(argv[4], NULL, 10);
    unsigned long long most = argc > 5 ? strtoull(argv[5], NULL, 10) : ~0ULL, fed = 0;
    guchar *buffer = malloc(piece);
    if (loader == NULL || in == NULL || buffer == NULL || piece == 0)
        return 2;
    gboolean taken = TRUE;
    size_t got;
    while (taken && fed < most && (got = fread(buffer, 1, piece, in)) > 0) {
        if (got > most - fed)
            got = (size_t)(most - fed);
        taken = gdk_pixbuf_loader_write(loader, buffer, got, &error);
        fed += got;
    }
    GError *closing = NULL;
    const gboolean closed = gdk_pixbuf_loader_close(loader, taken ? &closing : NULL);
    if (!taken)
        return report(NULL, error);
    return report(closed ? gdk_pixbuf_loader_get_pixbuf(loader) : NULL, closing);
}
