select i.*, substr(i.descricao_erro, 1, 250) DESCRICAO
  from KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO i
 order by i.data, i.especie