#pragma once

#include "platform/app/Form.h"

namespace fin080 {

class ToolbarStrip;

// The frame every ordinary window of the library inherits: fixed single border,
// centred, a white toolbar strip along the top.
class TF_Global_Form5 : public korva::app::Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    ToolbarStrip* Panel_ToolBar;
    QWidget* Panel_Separator_1;
};

}  // namespace fin080
