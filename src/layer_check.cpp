// Nothing of its own: the layer checks of src/CMakeLists.txt link a layer's
// library into a shared library made from this file alone.
