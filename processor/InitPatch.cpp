#include "processor/RuvonaSovelQelAudioProcessor.h"

void RuvonaSovelQelAudioProcessor::applyInitPatch (bool clearUndoHistory)
{
    setPresetUiState (1, 0, "Init", {});
    presetManager.currentBank = 0;
    if (clearUndoHistory)
    {
        parameters.copyState();
        undoManager.clearUndoHistory();
    }
}
