// The browser device's sound: Web Audio pulling the mixer once the page may
// play sound (after the first key press or click); silent pulls until then.
#pragma once

// Until the page plays sound, mixes the output due since the last call and drops it,
// so the sounds run on in time; called by the pump.
void WebAudioRunSilent();
