// Kept apart so that only this file is rebuilt for a new build stamp.
const char* BuildDateTime() { return __DATE__ " " __TIME__; }
