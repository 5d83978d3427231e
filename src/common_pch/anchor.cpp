// The libraries' shared precompiled header is compiled as part of this otherwise empty target.
