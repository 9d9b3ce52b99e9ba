#include "src/host/Globals.h"

namespace fin080 {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_Erro* F_Erro = nullptr;
TDataModule_Library* DataModule_Library = nullptr;

}  // namespace fin080
