namespace kelmar_placeholder {}
