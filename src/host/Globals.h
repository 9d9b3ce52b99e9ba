#pragma once

// The library's global instances; each is created at load (or by its export) and
// its reference is cleared before the object is freed.
namespace fin080 {

class TDataModule_Library;
class TF_Erro;
class TF_PesquisaGlobal5;

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_Erro* F_Erro;
extern TDataModule_Library* DataModule_Library;

}  // namespace fin080
