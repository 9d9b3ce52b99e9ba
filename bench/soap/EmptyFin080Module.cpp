// The baseline of the plug-in library: nothing to do at load, and one reference
// into each library that libfin080.so needs, so the loader maps the same set.
#include <sqlite3.h>

#include <QGuiApplication>
#include <QPrintDialog>
#include <QWidget>

extern "C" __attribute__((visibility("default"))) const void* korva_module_links(int which) {
    switch (which) {
    case 0: return qVersion();
    case 1: return &QGuiApplication::staticMetaObject;
    case 2: return &QWidget::staticMetaObject;
    case 3: return &QPrintDialog::staticMetaObject;
    default: return sqlite3_libversion();
    }
}
