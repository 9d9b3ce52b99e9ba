#pragma once

#include "platform/app/Form.h"

#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace fin080 {

class DateEdit;

// "Comparar com datas anteriores": the earlier base dates the preview compares the
// report's own with. It offers the last twelve month-ends before the base date (the
// last three ticked) and takes any other earlier date typed in its field.
class TF_ComparativoDatas : public korva::app::Form {
    Q_OBJECT
public:
    explicit TF_ComparativoDatas(double dataBase, QWidget* parent = nullptr);

    QLabel* lblDatas;
    QListWidget* lstDatas;
    QLabel* lblOutraData;
    DateEdit* edtOutraData;
    QPushButton* btnIncluir;
    QPushButton* btnOK;
    QPushButton* btnCancelar;

    // The month-ends before `dataBase` (a day count), the nearest `quantas`, ascending.
    static std::vector<double> fimDeMes(double dataBase, int quantas = 12);
    // Shows the dialog; the dates chosen (ascending), or none when it was cancelled.
    static std::optional<std::vector<double>> escolhe(double dataBase, QWidget* parent = nullptr);

    // The dates ticked, ascending.
    std::vector<double> datas() const;

    // The date typed goes into the list, ticked; false (with a message) when refused.
    bool btnIncluirClick(QObject* Sender);
    void btnOKClick(QObject* Sender);
    void btnCancelarClick(QObject* Sender);

protected:
    bool previewKeyPress(QKeyEvent* event) override;

private:
    void inclui(double data, bool marcada);
    // Refuses with the system's warning; the dialog stays.
    static void recusa(const QString& texto);

    double dataBase_;
};

}  // namespace fin080
