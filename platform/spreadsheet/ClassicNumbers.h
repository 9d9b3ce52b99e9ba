#pragma once

#include <locale.h>

namespace korva::spreadsheet {

// The workbook writer prints numbers with the C library, which follows the
// process's LC_NUMERIC: under a decimal-comma locale a sheet would hold
// "59269,15", which no spreadsheet program reads as a number. While one of these
// lives, numbers print the C way on this thread (other threads are not touched).
class ClassicNumbers {
public:
    ClassicNumbers();
    ~ClassicNumbers();
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    locale_t previous_;
};

}  // namespace korva::spreadsheet
