/* The yardstick of the start-up measurement: the least a GTK 3 program does to show a
 * 400 x 320 area, timed the way the game is (measure_program.py startup --vs): it
 * appends "present <steady-clock ns> 0 0 0" to PELLVIK_STATS_FILE once its first frame
 * has been painted and handed to the X server. Built by the measuring script. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static gboolean report(gpointer unused)
{
    (void)unused;
    gdk_display_flush(gdk_display_get_default());
    const char* path = getenv("PELLVIK_STATS_FILE");
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    FILE* file = path ? fopen(path, "a") : NULL;
    if (file) {
        fprintf(file, "present %lld 0 0 0\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        fclose(file);
    }
    return G_SOURCE_REMOVE;
}

static gboolean draw(GtkWidget* area, cairo_t* cr, gpointer unused)
{
    static gboolean reported = FALSE;
    (void)area;
    (void)unused;
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    if (!reported) {
        reported = TRUE;
        /* After the paint cycle that draws this frame has ended. */
        g_idle_add(report, NULL);
    }
    return TRUE;
}

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "minimal");
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, 400, 320);
    g_signal_connect(area, "draw", G_CALLBACK(draw), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
