// Built only by the test LayerCheck.LowerLibraryFindsNoHigherHeader, as a file of the model's
// library: the history store's header lies in a higher layer's library and must not be found.
#include "model/ContractRecord.h"
#include "history/HistoryStore.h"
