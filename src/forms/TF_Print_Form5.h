#pragma once

#include "platform/app/Form.h"
#include "platform/app/SpeedButton.h"

#include <memory>


namespace korva::i18n {
class Translator;
}
namespace korva::reporting {
class Report;
}

namespace fin080 {

class ToolbarStrip;
class TF_Preview;

// Base of every report form: the toolbar ("&Visualiza", "&Imprime", "&Sair"),
// its translations, the guarded dispatch of the two report buttons, the preview
// call and the printer set-up.
class TF_Print_Form5 : public korva::app::Form {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    // Creates a report form and runs its creation handler once its layout has
    // bound its handlers, as the form resource does.
    template <class T, class... Args>
    static T* create(Args&&... args) {
        auto* form = new T(std::forward<Args>(args)...);
        form->FormCreate(form);
        return form;
    }

    ToolbarStrip* Panel_ToolBar;
    korva::app::SpeedButton* B_Visualiza;
    korva::app::SpeedButton* B_Imprime;
    korva::app::SpeedButton* B_Exportar;
    korva::app::SpeedButton* B_Envia;
    korva::app::SpeedButton* B_Sair;
    QWidget* ToolButton1;
    korva::i18n::Translator* siLang_F_Print_Form5;

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender) {}
    // Hooks of the two report buttons; a derived report overrides and calls these first.
    virtual void B_VisualizaClick(QObject* Sender) {}
    virtual void B_ImprimeClick(QObject* Sender) {}
    // Shows the report in a preview window of its own, released afterwards.
    void Preview(QObject* Sender, korva::reporting::Report& Report);
    // Prints the report on the device its type selects (printer, file), showing the
    // pages done of a long run with "Cancelar"; a cancel ends the click silently.
    void Print(QObject* Sender, korva::reporting::Report& Report);
    void B_ConfiguraClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void ToolButton6Click(QObject* Sender);

    bool botaoClicado() const { return BotaoClicado; }

protected:
    void formShow() override { FormShow(this); }
    bool previewKeyPress(QKeyEvent* event) override;

private:
    void ExecutaVisualiza(QObject* Sender);
    void ExecutaImprime(QObject* Sender);
    void executa(const korva::app::SpeedButton::Handler& handler, QObject* Sender);
    void buildTranslations();

    bool BotaoClicado = false;
    korva::app::SpeedButton::Handler EventoVisualizaFilho;
    korva::app::SpeedButton::Handler EventoImprimeFilho;
};

extern TF_Preview* F_Preview;

}  // namespace fin080
